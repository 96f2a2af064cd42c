import { Bot, FileText, LoaderCircle, ShieldCheck, Sparkles } from 'lucide-react';
import { RowActions } from '../../core/components/edit-actions';
import { ExternalLink } from '../../core/components/markdown/external-link';
import { useLocale } from '../../core/locale/locale-context';
import { BILLING_CYCLES, choiceOf, SOFTWARE_CATEGORIES, SOFTWARE_STATUSES, type SoftwareItem } from './software-types';

interface Props {
  item: SoftwareItem;
  drafting: boolean;
  onEdit: () => void;
  onDelete: () => void;
  onGuide: () => void;
  onDispatch: () => void;
}

/** Only web addresses become links; anything else (a `javascript:` text) stays plain text. */
const isWebAddress = (url: string) => /^https?:\/\//i.test(url.trim());

/** A catalogued tool: what it is, the account and vault reference, its billing and renewal, and its actions. */
export function SoftwareCard({ item, drafting, onEdit, onDelete, onGuide, onDispatch }: Props) {
  const { tx } = useLocale();
  const label = (choice: { zh: string; en: string } | undefined, raw: string) => (choice ? tx(choice.zh, choice.en) : raw);
  const status = item.status && item.status !== 'active' ? label(choiceOf(SOFTWARE_STATUSES, item.status), item.status) : null;
  const billing = item.billing_cycle ?? 'free';
  return (
    <article aria-label={item.name} className="qv-surface-card flex min-w-0 flex-col gap-2 rounded-xl border border-slate-800 bg-slate-900 p-3 text-xs">
      <div className="flex items-start gap-2">
        <div className="min-w-0 flex-1">
          <h3 className="text-sm font-semibold break-words text-slate-100">{item.name}</h3>
          <p className="mt-1 flex flex-wrap gap-1.5">
            <span className="rounded-md bg-indigo-500/15 px-1.5 py-0.5 text-indigo-300">{label(choiceOf(SOFTWARE_CATEGORIES, item.category), item.category)}</span>
            {status && <span className="rounded-md bg-slate-800 px-1.5 py-0.5 text-slate-400">{status}</span>}
          </p>
          {item.official_url && (
            <p className="mt-1 truncate">
              {isWebAddress(item.official_url) ? <ExternalLink href={item.official_url.trim()}>{item.official_url}</ExternalLink> : <span className="text-slate-500">{item.official_url}</span>}
            </p>
          )}
        </div>
        <RowActions editLabel={tx('编辑软件', 'Edit Software')} deleteLabel={tx('删除软件', 'Delete Software')} onEdit={onEdit} onDelete={onDelete} />
      </div>
      <div className="space-y-1 rounded-lg border border-slate-800 bg-slate-950/60 p-2 text-slate-300">
        <p className="flex items-center gap-1 break-all">
          <ShieldCheck size={12} className="shrink-0 text-emerald-400" aria-hidden="true" />
          {tx('账号：', 'Account: ')}
          {item.account_identifier || tx('未登记', 'Not set')}
        </p>
        {item.vault_uri && <p className="font-mono break-all text-slate-400">Vault: {item.vault_uri}</p>}
        <p>
          {tx('订阅：', 'Billing: ')}
          {label(choiceOf(BILLING_CYCLES, billing), billing)} · {item.price_amount ?? 0} {item.price_currency ?? 'CNY'}
        </p>
        {item.next_renewal_at && (
          <p className="text-amber-300">
            {tx('续费', 'Renews')} {item.next_renewal_at.slice(0, 10)}
          </p>
        )}
      </div>
      <div className="mt-auto flex flex-wrap gap-2">
        <button
          type="button"
          onClick={onGuide}
          disabled={drafting}
          className="inline-flex items-center gap-1 rounded-lg border border-indigo-500/40 px-2 py-1 text-indigo-300 hover:bg-indigo-500/10 disabled:opacity-60"
        >
          {drafting ? (
            <>
              <LoaderCircle size={12} className="animate-spin" aria-hidden="true" />
              {tx('AI 撰写中...', 'Drafting...')}
            </>
          ) : item.obsidian_note_id ? (
            <>
              <FileText size={12} aria-hidden="true" />
              {tx('查看安装指南', 'View Install Guide')}
            </>
          ) : (
            <>
              <Sparkles size={12} aria-hidden="true" />
              {tx('AI 建安装文档', 'AI Install Guide')}
            </>
          )}
        </button>
        <button type="button" onClick={onDispatch} className="inline-flex items-center gap-1 rounded-lg border border-emerald-500/40 px-2 py-1 text-emerald-300 hover:bg-emerald-500/10">
          <Bot size={12} aria-hidden="true" />
          {tx('派发 Agent 安装', 'Dispatch Agent Install')}
        </button>
      </div>
    </article>
  );
}
