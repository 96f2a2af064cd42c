import { Wallet } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { currencySymbol, DISPLAY_CURRENCIES, type DisplayCurrency } from './cost-money';

interface Props {
  display: DisplayCurrency;
  onChoose: (code: DisplayCurrency) => void;
}

/** The title naming the display currency and the three buttons that choose it. */
export function CostsHeader({ display, onChoose }: Props) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Wallet size={20} className="text-amber-400" aria-hidden="true" />
          {tx(`轻量成本与订阅账本（${display} 统一折算）`, `Cost & Subscription Ledger (${display} Normalized)`)}
        </h1>
        <p className="mt-0.5 text-xs text-slate-400">
          {tx(
            '自动汇总常用软件订阅费、AI API 消耗与商业项目收支 ROI，支持 CNY / USD / HKD 实时切换计价',
            'Tracks software subscriptions, AI API spend & business ROI in CNY / USD / HKD',
          )}
        </p>
      </div>
      <div role="group" aria-label={tx('计价货币', 'Display currency')} className="flex shrink-0 rounded-lg border border-slate-700 p-0.5">
        {DISPLAY_CURRENCIES.map((code) => (
          <button
            key={code}
            type="button"
            aria-pressed={display === code}
            onClick={() => onChoose(code)}
            className={`rounded-md px-2.5 py-1 font-mono text-xs ${
              display === code ? 'bg-indigo-600 text-white' : 'text-slate-300 hover:bg-slate-800'
            }`}
          >
            {currencySymbol(code)} {code}
          </button>
        ))}
      </div>
    </header>
  );
}
