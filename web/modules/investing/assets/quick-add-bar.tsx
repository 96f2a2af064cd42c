import { RefreshCw } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { QUICK_ADD_PRESETS, type Preset } from '../markets';

interface Props {
  busy: boolean;
  onQuickAdd: (preset: Preset) => void;
  onRefreshQuotes: () => void;
}

/** One button per preset, and the quote refresh that also checks the plans' price alerts. */
export function QuickAddBar({ busy, onQuickAdd, onRefreshQuotes }: Props) {
  const { tx } = useLocale();
  return (
    <div className="flex flex-wrap items-center gap-2 text-xs">
      <span className="text-slate-400">{tx('快捷加入：', 'Quick add:')}</span>
      {QUICK_ADD_PRESETS.map((preset) => (
        <button
          key={`${preset.market}:${preset.symbol}`}
          type="button"
          onClick={() => onQuickAdd(preset)}
          className="rounded-full border border-slate-700 px-2.5 py-1 text-slate-300 hover:bg-slate-800"
        >
          {`+ ${tx(preset.name.zh, preset.name.en)} (${preset.symbol})`}
        </button>
      ))}
      <button type="button" disabled={busy} onClick={onRefreshQuotes} className={`${SECONDARY_BUTTON} ml-auto`}>
        <RefreshCw size={14} aria-hidden="true" className={busy ? 'animate-spin' : ''} />
        {tx('刷新实时行情 & 校验预警', 'Refresh Live Quotes & Alerts')}
      </button>
    </div>
  );
}
