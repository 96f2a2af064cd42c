import { useLocale } from '../../../core/locale/locale-context';
import { formatFixed, formatHolders, formatSignedPct, isUp, roundHalfAway } from '../format';
import type { DerivedQuote } from './derived-quote';
import { trendTone } from './profile-bits';
import type { AssetProfile } from './profile-types';

interface Props {
  quote: DerivedQuote;
  profile: AssetProfile | null;
  thesis: string | null;
}

/** The price with its change, the day's range, six valuation tiles, the thesis and the notes. */
export function QuoteBox({ quote, profile, thesis }: Props) {
  const { tx, locale } = useLocale();
  const { price, changePct, changeAmount, currency } = quote;
  const english = locale === 'en-US';
  const holders = profile?.shareholders;
  const amount =
    changeAmount == null ? '' : ` (${isUp(changeAmount, 4) ? '+' : ''}${roundHalfAway(changeAmount, price != null && price < 10 ? 4 : 2)})`;
  const tiles = [
    { label: tx('总市值', 'Market Cap'), value: formatFixed(profile?.total_market_cap_yi, 2, currency === 'USD' ? tx('亿美元', '00M USD') : tx('亿', '00M')) },
    { label: tx('流通市值', 'Float Cap'), value: formatFixed(profile?.float_market_cap_yi, 2, tx('亿', '00M')) },
    { label: tx('市盈率 (PE-TTM)', 'PE (TTM)'), value: formatFixed(profile?.pe_ttm) },
    { label: tx('市净率 (PB)', 'PB Ratio'), value: formatFixed(profile?.pb) },
    { label: tx('换手率', 'Turnover'), value: formatFixed(profile?.turnover_rate, 2, '%') },
  ];
  return (
    <section aria-label={tx('行情', 'Quote')} className="space-y-3 rounded-xl border border-slate-800 bg-slate-950/60 p-4">
      <div className="flex flex-wrap items-end justify-between gap-3">
        <div>
          <p className="font-mono text-3xl font-bold text-slate-100">{price ?? '—'}</p>
          <p data-testid="profile-change" className={`font-mono text-sm ${trendTone(changePct, isUp(changePct))}`}>
            {formatSignedPct(changePct)}
            {amount}
          </p>
        </div>
        <div className="space-y-0.5 text-right text-xs text-slate-400">
          {profile?.day_low != null && profile.day_high != null && (
            <p>{`${tx('日内区间', 'Day Range')}: ${profile.day_low} ~ ${profile.day_high}`}</p>
          )}
          {profile?.prev_close != null && <p>{`${tx('昨收', 'Prev')}: ${profile.prev_close}`}</p>}
          {profile && <p>{`${tx('数据源', 'Source')}: ${profile.quote_source ?? '—'}`}</p>}
        </div>
      </div>
      <dl className="grid grid-cols-2 gap-2 md:grid-cols-3 lg:grid-cols-6">
        {tiles.map((tile) => (
          <div key={tile.label} className="rounded-lg bg-slate-900 px-3 py-2">
            <dt className="text-xs text-slate-400">{tile.label}</dt>
            <dd className="font-mono text-sm text-slate-100">{tile.value}</dd>
          </div>
        ))}
        <div className="rounded-lg bg-slate-900 px-3 py-2">
          <dt className="text-xs text-slate-400">{tx('最新股东人数', 'Shareholders')}</dt>
          <dd className="font-mono text-sm text-slate-100">{formatHolders(holders?.holder_count, english)}</dd>
          {holders?.change_pct != null && (
            <dd className={`text-xs ${holders.change_pct <= 0 ? 'text-rose-400' : 'text-emerald-400'}`}>
              {tx('较上期', 'QoQ')} {formatSignedPct(holders.change_pct)}
            </dd>
          )}
        </div>
      </dl>
      {thesis && (
        <p className="text-sm break-words text-slate-300">
          <span className="font-medium text-indigo-300">{tx('我的核心逻辑：', 'My Core Thesis: ')}</span>
          {thesis}
        </p>
      )}
      {(profile?.notes ?? []).map((note) => (
        <p key={note} className="text-xs text-amber-300">
          • {note}
        </p>
      ))}
    </section>
  );
}
