import { useLocale } from '../../../core/locale/locale-context';
import type { InvestAsset } from '../investing-types';
import { INVEST_MARKETS } from '../markets';

interface Props {
  assets: InvestAsset[];
  selected: string;
  onSelect: (market: string) => void;
}

const CHIP = 'rounded-full px-3 py-1 text-xs';

/** "All" and one chip per market that has assets, or is the one selected even at 0. */
export function MarketChips({ assets, selected, onSelect }: Props) {
  const { tx } = useLocale();
  const count = (market: string) => assets.filter((asset) => asset.market === market).length;
  const chips = [
    { id: 'all', label: tx('全部品类', 'All'), count: assets.length },
    ...INVEST_MARKETS.filter((market) => market.id === selected || count(market.id) > 0).map((market) => ({
      id: market.id,
      label: tx(market.zh, market.en),
      count: count(market.id),
    })),
  ];
  return (
    <div role="group" aria-label={tx('品类筛选', 'Market filter')} className="flex flex-wrap gap-1.5">
      {chips.map((chip) => (
        <button
          key={chip.id}
          type="button"
          aria-pressed={selected === chip.id}
          onClick={() => onSelect(chip.id)}
          className={`${CHIP} ${selected === chip.id ? 'bg-indigo-600 text-white' : 'border border-slate-700 text-slate-300 hover:bg-slate-800'}`}
        >
          {`${chip.label} (${chip.count})`}
        </button>
      ))}
    </div>
  );
}
