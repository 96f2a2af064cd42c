import { LoaderCircle, Plus, Sparkles } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { api } from '../../../core/api/api';
import { CARD, INPUT, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { splitTags } from '../format';
import type { ShowMessage, SymbolMatch } from '../investing-types';
import { GROUPS, INVEST_MARKETS, findMarket } from '../markets';
import type { Attempt } from '../use-message-line';
import { useSending } from '../use-sending';
import { ChoiceSelect } from '../choice-select';
import { SymbolSearchBox } from './symbol-search-box';
import { useSymbolSearch } from './use-symbol-search';
import { useThesisDraft, type DraftRequest } from './use-thesis-draft';

interface Props {
  attempt: Attempt;
  show: ShowMessage;
  onAdded: () => Promise<void>;
}

const EMPTY_FIELDS = { symbol: '', name: '', tags: '', thesis: '' };

/** The add form: the symbol search, the asset's fields and its AI thesis draft. */
export function AddAssetForm({ attempt, show, onAdded }: Props) {
  const { tx } = useLocale();
  const [market, setMarket] = useState('CN_A');
  const [group, setGroup] = useState('holding');
  const [fields, setFields] = useState(EMPTY_FIELDS);
  const [dropdownOpen, setDropdownOpen] = useState(false);
  const search = useSymbolSearch();
  const { drafting, draft } = useThesisDraft(attempt, show);
  const hint = findMarket(market) ?? INVEST_MARKETS[0]!;
  const set = (name: keyof typeof EMPTY_FIELDS, value: string) => setFields((now) => ({ ...now, [name]: value }));

  /** Typing a code or a name also searches for it, from 2 or 1 characters on. */
  const typeIntoSearch = (name: 'symbol' | 'name', value: string, openFrom: number) => {
    set(name, value);
    search.change(value);
    if (value.trim().length >= openFrom) setDropdownOpen(true);
  };

  const generate = async (request: DraftRequest) => {
    const result = await draft(request);
    if (!result) return;
    setFields((now) => ({ ...now, thesis: result.thesis, tags: result.tags ?? now.tags }));
  };

  const pick = (match: SymbolMatch) => {
    setMarket(match.market);
    setFields((now) => ({ ...now, symbol: match.symbol, name: match.name }));
    search.change('');
    setDropdownOpen(false);
    if (!fields.thesis.trim()) void generate({ market: match.market, symbol: match.symbol, name: match.name, tags: fields.tags });
  };

  const { sending, send } = useSending();
  const canAdd = Boolean(fields.symbol.trim() && fields.name.trim()) && !sending;
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!canAdd) return;
    show('');
    const thesis = fields.thesis.trim();
    const added = await send(() =>
      attempt(() =>
        api.createInvestAsset({
        market,
        symbol: fields.symbol.trim(),
        name: fields.name.trim(),
        group_type: group,
        sector_tags: splitTags(fields.tags),
        ...(thesis ? { core_thesis: thesis } : {}),
        }),
      ),
    );
    if (!added) return;
    setFields(EMPTY_FIELDS);
    await onAdded();
  };

  return (
    <form onSubmit={(event) => void submit(event)} aria-label={tx('加入标的', 'Add Asset')} className={`${CARD} space-y-3`}>
      <SymbolSearchBox
        text={search.text}
        onText={search.change}
        matches={search.matches}
        searching={search.searching}
        open={dropdownOpen}
        onOpen={setDropdownOpen}
        onPick={pick}
      />
      <div className="grid grid-cols-1 gap-2 md:grid-cols-4">
        <select aria-label={tx('市场', 'Market')} value={market} onChange={(event) => setMarket(event.target.value)} className={INPUT}>
          {INVEST_MARKETS.map((choice) => (
            <option key={choice.id} value={choice.id}>
              {tx(`${choice.zh} (${choice.id})`, `${choice.en} (${choice.id})`)}
            </option>
          ))}
        </select>
        <input
          aria-label={tx('代码', 'Symbol')}
          placeholder={tx(hint.symbolHint.zh, hint.symbolHint.en)}
          value={fields.symbol}
          onChange={(event) => typeIntoSearch('symbol', event.target.value, 2)}
          className={INPUT}
        />
        <input
          aria-label={tx('名称', 'Name')}
          placeholder={tx(hint.nameHint.zh, hint.nameHint.en)}
          value={fields.name}
          onChange={(event) => typeIntoSearch('name', event.target.value, 1)}
          className={INPUT}
        />
        <ChoiceSelect label={tx('分组', 'Group')} choices={GROUPS} value={group} onChange={setGroup} />
      </div>
      <input
        aria-label={tx('产业链标签（逗号分隔，如 白酒,高股息）', 'Sector tags (comma-separated, e.g. AI,Semis)')}
        placeholder={tx('产业链标签（逗号分隔，如 白酒,高股息）', 'Sector tags (comma-separated, e.g. AI,Semis)')}
        value={fields.tags}
        onChange={(event) => set('tags', event.target.value)}
        className={INPUT}
      />
      <div className="flex flex-col gap-2 md:flex-row">
        <input
          aria-label={tx('一句话核心投资逻辑', 'Core thesis')}
          placeholder={
            drafting
              ? tx('AI 正在生成一句话核心投资逻辑...', 'AI is drafting core thesis...')
              : tx('一句话核心投资逻辑（选中搜索结果自动生成，或点击右侧 AI 生成）', 'One-line core thesis (auto-drafted on pick, or click AI Draft)')
          }
          value={fields.thesis}
          onChange={(event) => set('thesis', event.target.value)}
          className={`${INPUT} md:flex-1`}
        />
        <button
          type="button"
          disabled={drafting || (!fields.symbol.trim() && !fields.name.trim())}
          onClick={() => void generate({ market, symbol: fields.symbol, name: fields.name, tags: fields.tags })}
          className={SECONDARY_BUTTON}
        >
          {drafting ? <LoaderCircle size={14} aria-hidden="true" className="animate-spin" /> : <Sparkles size={14} aria-hidden="true" />}
          {drafting ? tx('生成中...', 'Drafting...') : tx('AI 生成逻辑', 'AI Thesis')}
        </button>
        <button type="submit" disabled={!canAdd} className={PRIMARY_BUTTON}>
          {sending ? <LoaderCircle size={14} aria-hidden="true" className="animate-spin" /> : <Plus size={14} aria-hidden="true" />}
          {tx('加入标的', 'Add Asset')}
        </button>
      </div>
    </form>
  );
}
