import { FileText, LineChart, NotebookPen } from 'lucide-react';
import type { KeyboardEvent, MouseEvent, ReactNode } from 'react';
import { RowActions } from '../../../core/components/edit-actions';
import { SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { formatCardChange, formatFixed, isUp } from '../format';
import type { InvestAsset, LiveQuote } from '../investing-types';
import { findMarket } from '../markets';

interface Props {
  asset: InvestAsset;
  quote: LiveQuote | undefined;
  /** The card itself pressed or Enter on it: the profile and the inspector. */
  onOpen: () => void;
  onProfile: () => void;
  onNote: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** The name a card is known by: "{name} {market}:{symbol}". */
export const cardName = (asset: Pick<InvestAsset, 'name' | 'market' | 'symbol'>) => `${asset.name} ${asset.market}:${asset.symbol}`;

/** One asset: its thesis, valuation and live price; a press or Enter on the card opens its profile. */
export function AssetCard({ asset, quote, onOpen, onProfile, onNote, onEdit, onDelete }: Props) {
  const { tx } = useLocale();
  const market = findMarket(asset.market);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' && event.target === event.currentTarget) onOpen();
  };
  // The buttons inside do their own work, never also the card's.
  const own = (action: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action();
  };
  return (
    <article
      tabIndex={0}
      aria-label={cardName(asset)}
      onClick={onOpen}
      onKeyDown={onKeyDown}
      className="qv-surface-card min-w-0 cursor-pointer rounded-xl border border-slate-800 bg-slate-900 p-4 outline-none hover:border-indigo-500/50 focus-visible:border-indigo-400"
    >
      <div className="flex items-start justify-between gap-3">
        <div className="min-w-0">
          <h4 className="flex flex-wrap items-center gap-2 font-semibold break-words text-slate-100">
            {asset.name}
            <span className="rounded bg-slate-800 px-1.5 py-0.5 font-mono text-xs font-normal text-slate-300">
              {market ? tx(market.zh, market.en) : asset.market}:{asset.symbol}
            </span>
          </h4>
          {asset.core_thesis && <p className="mt-1 text-sm break-words text-slate-300">{asset.core_thesis}</p>}
          <Valuation quote={quote} />
        </div>
        <PriceBox quote={quote} />
      </div>
      <div className="mt-3 flex flex-wrap items-center gap-1.5">
        {asset.sector_tags.map((tag) => (
          <span key={tag} className="rounded-full bg-indigo-500/10 px-2 py-0.5 text-xs text-indigo-300">
            #{tag}
          </span>
        ))}
        <span className="ml-auto flex flex-wrap items-center gap-1.5">
          <button type="button" onClick={own(onProfile)} className={SECONDARY_BUTTON}>
            <LineChart size={14} aria-hidden="true" /> {tx('深度档案', 'Profile')}
          </button>
          <button type="button" onClick={own(onNote)} className={SECONDARY_BUTTON}>
            {asset.obsidian_note_id ? <FileText size={14} aria-hidden="true" /> : <NotebookPen size={14} aria-hidden="true" />}
            {asset.obsidian_note_id ? tx('打开投研笔记', 'Open Research Note') : tx('建 Obsidian 档案', 'Create Obsidian Note')}
          </button>
          <span onClick={(event) => event.stopPropagation()}>
            <RowActions editLabel={tx('编辑标的', 'Edit Asset')} deleteLabel={tx('删除标的', 'Delete Asset')} onEdit={onEdit} onDelete={onDelete} />
          </span>
        </span>
      </div>
    </article>
  );
}

function Valuation({ quote }: { quote: LiveQuote | undefined }) {
  const { tx } = useLocale();
  if (!quote) return null;
  const parts: ReactNode[] = [];
  if (quote.market_cap_yi != null) parts.push(`${tx('市值', 'MCap')} ${formatFixed(quote.market_cap_yi, 1)}${tx('亿', '00M')}`);
  if (quote.pe_ttm != null) parts.push(`PE ${formatFixed(quote.pe_ttm, 1)}`);
  if (quote.pb != null) parts.push(`PB ${formatFixed(quote.pb, 2)}`);
  if (parts.length === 0) return null;
  return <p className="mt-1 flex flex-wrap gap-x-3 text-xs text-slate-400">{parts.map((part, index) => <span key={index}>{part}</span>)}</p>;
}

function PriceBox({ quote }: { quote: LiveQuote | undefined }) {
  if (quote?.price == null) return null;
  const up = isUp(quote.change_pct);
  return (
    <div className="shrink-0 text-right">
      <p className="font-mono text-lg font-semibold text-slate-100">
        {quote.price}
        {quote.currency && quote.currency !== 'CNY' && <span className="ml-1 text-xs font-normal text-slate-400">{quote.currency}</span>}
      </p>
      <p className={`font-mono text-sm ${up ? 'text-rose-400' : 'text-emerald-400'}`} data-trend={up ? 'up' : 'down'}>
        {formatCardChange(quote.change_pct)}
      </p>
    </div>
  );
}
