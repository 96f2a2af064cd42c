import { Pencil, Sparkles } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { BotIcon } from './bot-icon';
import type { ChatBot } from './chat-types';
import { DEFAULT_STARTERS } from './starter-prompts';

const VENDOR_CHIPS = ['DeepSeek', '智谱 GLM', '通义千问', 'ChatGPT', 'Gemini', 'Claude', 'Custom / Ollama'];

/** No model is enabled: what to do about it. */
export function UnconfiguredCard({ onConfigure }: { onConfigure: () => void }) {
  const { t } = useLocale();
  return (
    <section className="mx-auto max-w-lg rounded-2xl border border-amber-500/40 bg-amber-500/5 p-6 text-center">
      <h2 className="text-base font-semibold text-amber-100">{t('chat.unconfiguredTitle')}</h2>
      <p className="mt-2 text-sm text-slate-300">{t('chat.unconfiguredDesc')}</p>
      <ul className="mt-4 flex flex-wrap justify-center gap-1.5">
        {VENDOR_CHIPS.map((vendor) => (
          <li key={vendor} className="rounded-full border border-slate-700 px-2.5 py-0.5 text-xs text-slate-300">
            {vendor}
          </li>
        ))}
      </ul>
      <button
        type="button"
        onClick={onConfigure}
        className="mt-5 rounded-lg bg-amber-500 px-4 py-2 text-sm font-medium text-slate-950 hover:bg-amber-400"
      >
        {t('chat.goConfigLlm')}
      </button>
    </section>
  );
}

interface EmptyProps {
  bot: ChatBot | null;
  bots: ChatBot[];
  onEditBot: (bot: ChatBot) => void;
  onStartBot: (bot: ChatBot) => void;
  onStarter: (text: string) => void;
}

/** A conversation without messages: its bot, or the bots to start from, and starter prompts. */
export function EmptyConversation({ bot, bots, onEditBot, onStartBot, onStarter }: EmptyProps) {
  const { t, tx } = useLocale();
  const starters = bot?.starter_prompts.length ? bot.starter_prompts : DEFAULT_STARTERS.map(([zh, en]) => tx(zh, en));
  return (
    <div className="mx-auto flex max-w-2xl flex-col items-center gap-4 py-6 text-center">
      {bot ? (
        <>
          <BotIcon icon={bot.icon} size={28} />
          <h2 className="text-lg font-semibold text-slate-100">{bot.name}</h2>
          <p className="text-sm text-slate-400">{bot.description}</p>
          <button
            type="button"
            onClick={() => onEditBot(bot)}
            className="inline-flex items-center gap-1.5 rounded-lg border border-slate-700 px-3 py-1.5 text-xs text-slate-300 hover:bg-slate-800"
          >
            <Pencil size={13} aria-hidden="true" />
            {tx('查看 / 修改当前角色初始上下文', 'Edit Bot Initial Context')}
          </button>
        </>
      ) : (
        <>
          <Sparkles size={32} aria-hidden="true" className="text-indigo-400" />
          <h2 className="text-lg font-semibold text-slate-100">{t('chat.emptyTitle')}</h2>
          <p className="text-sm text-slate-400">{t('chat.emptySubtitle')}</p>
          {bots.length > 0 && (
            <section className="w-full text-left">
              <h3 className="mb-2 text-xs font-medium text-slate-400">
                {tx(
                  '选择一个预置角色直接对话（点击右上角铅笔可改初始上下文）：',
                  'Pick a Role Bot to start chatting (editable initial context):',
                )}
              </h3>
              <ul className="grid gap-2 sm:grid-cols-2 lg:grid-cols-3">
                {bots.map((card) => (
                  <li key={card.id} className="flex flex-col gap-2 rounded-xl border border-slate-800 bg-slate-900/60 p-3">
                    <div className="flex items-center gap-2">
                      <BotIcon icon={card.icon} />
                      <span className="min-w-0 flex-1 truncate text-sm font-medium text-slate-100">{card.name}</span>
                      <button
                        type="button"
                        onClick={() => onEditBot(card)}
                        aria-label={`${tx('修改初始上下文', 'Edit initial context')} ${card.name}`}
                        className="rounded p-1 text-slate-400 hover:bg-slate-800"
                      >
                        <Pencil size={13} aria-hidden="true" />
                      </button>
                    </div>
                    <p className="line-clamp-2 text-xs text-slate-400">{card.description}</p>
                    <button
                      type="button"
                      onClick={() => onStartBot(card)}
                      aria-label={`${tx('开始对话 →', 'Chat Now →')} ${card.name}`}
                      className="self-start text-xs font-medium text-indigo-300 hover:text-indigo-200"
                    >
                      {tx('开始对话 →', 'Chat Now →')}
                    </button>
                  </li>
                ))}
              </ul>
            </section>
          )}
        </>
      )}
      <ul className="grid w-full gap-2 sm:grid-cols-2">
        {starters.map((starter) => (
          <li key={starter}>
            <button
              type="button"
              onClick={() => onStarter(starter)}
              className="w-full rounded-xl border border-slate-800 bg-slate-900/40 px-3 py-2 text-left text-sm text-slate-300 hover:border-indigo-500/50 hover:bg-slate-800/60"
            >
              {starter}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
