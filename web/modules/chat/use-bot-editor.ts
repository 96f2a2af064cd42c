import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { ChatBot } from './chat-types';
import type { ChatLists } from './use-chat-lists';

export interface BotForm {
  name: string;
  description: string;
  system_prompt: string;
  temperature: number;
  /** Starter prompts, one per line. */
  starters: string;
}

const formOf = (bot: ChatBot): BotForm => ({
  name: bot.name,
  description: bot.description,
  system_prompt: bot.system_prompt,
  temperature: bot.temperature,
  starters: bot.starter_prompts.join('\n'),
});

interface Options {
  lists: ChatLists;
  activeBotId: string | null;
  setNotice: (text: string) => void;
  /** Takes a saved bot's prompt and temperature into the open conversation. */
  onActiveBotSaved: (bot: ChatBot) => void;
}

/** The bot under edit, its form, saving and resetting to the engine's defaults. */
export function useBotEditor({ lists, activeBotId, setNotice, onActiveBotSaved }: Options) {
  const { tx, locale } = useLocale();
  const [editing, setEditing] = useState<ChatBot | null>(null);
  const [form, setForm] = useState<BotForm | null>(null);
  const [saving, setSaving] = useState(false);

  // English quotes the name; the Chinese texts hold it in corner brackets already.
  const named = (zh: string, en: string, name: string) =>
    fillPlaceholders(tx(zh, en), { name: locale === 'en-US' ? `"${name}"` : name });

  const open = (bot: ChatBot) => {
    setEditing(bot);
    setForm(formOf(bot));
  };
  const close = () => {
    setEditing(null);
    setForm(null);
  };

  const replaceBot = (bot: ChatBot) => lists.setBots((list) => list.map((b) => (b.id === bot.id ? bot : b)));

  const save = async () => {
    if (!editing || !form || !form.system_prompt.trim()) return;
    setSaving(true);
    try {
      const saved = await api.updateChatBot<ChatBot>(editing.id, {
        name: form.name.trim() || editing.name,
        description: form.description.trim(),
        system_prompt: form.system_prompt.trim(),
        temperature: form.temperature,
        starter_prompts: form.starters
          .split('\n')
          .map((line) => line.trim())
          .filter(Boolean),
      });
      replaceBot(saved);
      if (saved.id === activeBotId && lists.selectedId) onActiveBotSaved(saved);
      close();
      setNotice(named('已更新「{name}」的初始上下文配置', 'Updated {name} context', saved.name));
    } catch (error) {
      setNotice(errorText(error));
    } finally {
      setSaving(false);
    }
  };

  const reset = async () => {
    if (!editing) return;
    try {
      const restored = await api.resetChatBot<ChatBot>(editing.id);
      replaceBot(restored);
      setEditing(restored);
      setForm(formOf(restored));
      setNotice(named('已恢复「{name}」默认初始上下文', 'Restored {name} default context', restored.name));
    } catch (error) {
      setNotice(errorText(error));
    }
  };

  return { editing, form, setForm, saving, open, close, save, reset, named };
}

export type BotEditor = ReturnType<typeof useBotEditor>;
