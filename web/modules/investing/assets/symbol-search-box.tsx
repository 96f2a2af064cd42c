import { LoaderCircle, Search, X } from 'lucide-react';
import { useEffect, useRef } from 'react';
import { useEscapeKey } from '../../../core/components/use-escape-key';
import { INPUT } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import type { SymbolMatch } from '../investing-types';
import { findMarket } from '../markets';

interface Props {
  text: string;
  onText: (text: string) => void;
  matches: SymbolMatch[];
  searching: boolean;
  open: boolean;
  onOpen: (open: boolean) => void;
  onPick: (match: SymbolMatch) => void;
}

/** The fuzzy symbol search with its dropdown, which closes on a press outside and on Escape. */
export function SymbolSearchBox({ text, onText, matches, searching, open, onOpen, onPick }: Props) {
  const { tx } = useLocale();
  const box = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) onOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open, onOpen]);
  useEscapeKey(() => onOpen(false));

  const label = tx(
    '模糊搜索股票 / ETF / 基金 / 黄金 / 期货 / 比特币（输入代码、名称或拼音，如 茅台 / gzmt / 510300 / NVDA / 黄金 / BTC）...',
    'Fuzzy search symbol, name, or pinyin (e.g. Moutai / 600519 / 510300 / NVDA / Gold / BTC)...',
  );
  return (
    <div ref={box} className="relative">
      <Search size={15} aria-hidden="true" className="pointer-events-none absolute top-2.5 left-3 text-slate-500" />
      <input
        type="search"
        value={text}
        aria-label={label}
        placeholder={label}
        onFocus={() => onOpen(true)}
        onChange={(event) => {
          onText(event.target.value);
          onOpen(true);
        }}
        className={`${INPUT} pr-9 pl-9`}
      />
      <span className="absolute top-2 right-2">
        {searching ? (
          <LoaderCircle size={16} aria-hidden="true" className="animate-spin text-indigo-300" />
        ) : (
          text && (
            <button type="button" onClick={() => onText('')} aria-label={tx('清空搜索', 'Clear search')} className="text-slate-400 hover:text-slate-100">
              <X size={16} aria-hidden="true" />
            </button>
          )
        )}
      </span>
      {open && text.trim() && (
        <div className="absolute z-20 mt-1 max-h-64 w-full overflow-y-auto rounded-lg border border-slate-700 bg-slate-950 shadow-xl">
          <MatchList matches={matches} searching={searching} onPick={onPick} />
        </div>
      )}
    </div>
  );
}

function MatchList({ matches, searching, onPick }: Pick<Props, 'matches' | 'searching' | 'onPick'>) {
  const { tx } = useLocale();
  if (matches.length === 0) {
    return (
      <p className="px-3 py-2 text-xs text-slate-400">
        {searching
          ? tx('正在模糊匹配全市场标的...', 'Searching symbols...')
          : tx('未找到匹配标的，可直接手动填写下方代码和名称。', 'No match found; enter code & name manually below.')}
      </p>
    );
  }
  return (
    <ul aria-label={tx('匹配标的', 'Matches')}>
      {matches.map((match) => {
        const market = findMarket(match.market);
        return (
          <li key={`${match.market}:${match.symbol}`}>
            <button
              type="button"
              onClick={() => onPick(match)}
              className="flex w-full flex-wrap items-center gap-2 px-3 py-2 text-left text-sm hover:bg-slate-800"
            >
              <span className="rounded bg-slate-800 px-1.5 py-0.5 text-xs text-slate-300">{market ? tx(market.zh, market.en) : match.market}</span>
              <span className="font-semibold text-slate-100">{match.name}</span>
              <span className="font-mono text-xs text-slate-400">{match.symbol}</span>
              <span className="ml-auto text-xs text-indigo-300">
                {match.security_type || match.source} · {tx('选中并由 AI 生成逻辑', 'Pick + AI thesis')}
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
