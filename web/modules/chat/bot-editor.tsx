import { X } from 'lucide-react';
import { useEscapeKey } from '../../core/components/use-escape-key';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { BotIcon } from './bot-icon';
import type { BotEditor } from './use-bot-editor';

const FIELD =
  'mt-1 block w-full rounded-lg border border-slate-700 bg-slate-950/60 px-2.5 py-1.5 text-sm text-slate-100 outline-none focus:border-indigo-500';

/** The dialog that edits a role bot's name, description, prompt, temperature and starters. */
export function BotEditorDialog({ editor }: { editor: BotEditor }) {
  const { tx } = useLocale();
  useEscapeKey(editor.close);
  const { editing, form, setForm } = editor;
  if (!editing || !form) return null;
  const set = (changes: Partial<typeof form>) => setForm({ ...form, ...changes });
  const title = fillPlaceholders(tx('编辑角色：{name}', 'Edit Role Bot: {name}'), { name: editing.name });

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-950/70 p-4" onClick={editor.close}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={title}
        onClick={(event) => event.stopPropagation()}
        className="qv-surface-card max-h-full w-full max-w-lg overflow-y-auto rounded-2xl border border-slate-700 bg-slate-900 p-5 shadow-xl"
      >
        <div className="flex items-start gap-3">
          <BotIcon icon={editing.icon} size={20} />
          <div className="min-w-0 flex-1">
            <h2 className="text-base font-semibold text-slate-100">{title}</h2>
            <p className="mt-0.5 text-xs text-slate-400">
              {tx(
                '修改后的初始上下文将自动持久化，后续用该角色发起新对话直接生效',
                'Saved initial context persists for all future chats with this bot',
              )}
            </p>
          </div>
          <button type="button" onClick={editor.close} aria-label={tx('关闭', 'Close')} className="rounded p-1 text-slate-400 hover:bg-slate-800">
            <X size={16} aria-hidden="true" />
          </button>
        </div>
        <div className="mt-4 space-y-3 text-xs text-slate-400">
          <label className="block">
            {tx('角色名称', 'Bot Name')}
            <input required value={form.name} onChange={(event) => set({ name: event.target.value })} className={FIELD} />
          </label>
          <label className="block">
            <span className="flex justify-between">
              {tx('默认创造力 (Temperature)', 'Default Temperature')}
              <span className="font-mono text-slate-200">{form.temperature.toFixed(2)}</span>
            </span>
            <input
              type="range"
              min={0}
              max={1.5}
              step={0.05}
              value={form.temperature}
              onChange={(event) => set({ temperature: Number(event.target.value) })}
              className="mt-2 block w-full accent-indigo-500"
            />
          </label>
          <label className="block">
            {tx('一句话简介', 'Short Description')}
            <input value={form.description} onChange={(event) => set({ description: event.target.value })} className={FIELD} />
          </label>
          <label className="block">
            {tx('初始上下文 / 角色设定（System Prompt）', 'Initial Context (System Prompt)')}
            <textarea
              required
              rows={7}
              value={form.system_prompt}
              onChange={(event) => set({ system_prompt: event.target.value })}
              className={FIELD}
            />
          </label>
          <label className="block">
            {tx('快捷开场提问示例（每行一条，选填）', 'Starter Prompts (one per line, optional)')}
            <textarea rows={3} value={form.starters} onChange={(event) => set({ starters: event.target.value })} className={FIELD} />
          </label>
        </div>
        <div className="mt-5 flex flex-wrap justify-end gap-2">
          <button
            type="button"
            onClick={() => void editor.reset()}
            className="mr-auto rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-300 hover:bg-slate-800"
          >
            {tx('恢复默认设定', 'Reset Default')}
          </button>
          <button type="button" onClick={editor.close} className="rounded-lg border border-slate-700 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-800">
            {tx('取消', 'Cancel')}
          </button>
          <button
            type="button"
            onClick={() => void editor.save()}
            disabled={editor.saving || !form.system_prompt.trim()}
            className="rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-500 disabled:cursor-not-allowed disabled:opacity-40"
          >
            {editor.saving ? tx('保存中...', 'Saving...') : tx('保存角色设定', 'Save Bot')}
          </button>
        </div>
      </div>
    </div>
  );
}
