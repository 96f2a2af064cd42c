import { LoaderCircle, Sparkles } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { EditFormButtons } from '../../../core/components/edit-actions';
import { EDIT_FORM, INPUT, LABEL, SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { splitTags } from '../format';
import type { InvestAsset, ShowMessage } from '../investing-types';
import { GROUPS, findMarket } from '../markets';
import type { Attempt } from '../use-message-line';
import { ChoiceSelect } from '../choice-select';
import { useThesisDraft } from './use-thesis-draft';

export interface AssetChanges {
  name: string;
  group_type: string;
  sector_tags: string[];
  core_thesis: string | null;
}

interface Props {
  asset: InvestAsset;
  attempt: Attempt;
  show: ShowMessage;
  onSave: (changes: AssetChanges) => void;
  onCancel: () => void;
}

/** An asset's editor, in place of its card. */
export function AssetEditor({ asset, attempt, show, onSave, onCancel }: Props) {
  const { tx } = useLocale();
  const [name, setName] = useState(asset.name);
  const [group, setGroup] = useState(asset.group_type);
  const [tags, setTags] = useState(asset.sector_tags.join(', '));
  const [thesis, setThesis] = useState(asset.core_thesis ?? '');
  const { drafting, draft } = useThesisDraft(attempt, show);
  const market = findMarket(asset.market);

  const generate = async () => {
    const result = await draft({ market: asset.market, symbol: asset.symbol, name, tags });
    if (!result) return;
    setThesis(result.thesis);
    if (result.tags !== null) setTags(result.tags);
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!name.trim()) return;
    onSave({ name: name.trim(), group_type: group, sector_tags: splitTags(tags), core_thesis: thesis.trim() || null });
  };

  return (
    <form onSubmit={submit} aria-label={tx('编辑标的', 'Edit Asset')} className={EDIT_FORM}>
      <span className="inline-block rounded bg-slate-800 px-1.5 py-0.5 font-mono text-xs text-slate-300">
        {market ? tx(market.zh, market.en) : asset.market}:{asset.symbol}
      </span>
      <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
        <input aria-label={tx('标的名称', 'Asset name')} placeholder={tx('标的名称', 'Asset name')} value={name} onChange={(event) => setName(event.target.value)} className={INPUT} />
        <ChoiceSelect label={tx('分组', 'Group')} choices={GROUPS} value={group} onChange={setGroup} />
      </div>
      <input aria-label={tx('标签（逗号分隔）', 'Tags (comma-separated)')} placeholder={tx('标签（逗号分隔）', 'Tags (comma-separated)')} value={tags} onChange={(event) => setTags(event.target.value)} className={INPUT} />
      <div className="flex items-center justify-between gap-2">
        <span className={LABEL}>{tx('核心投资逻辑', 'Core Investment Thesis')}</span>
        <button type="button" disabled={drafting} onClick={() => void generate()} className={SECONDARY_BUTTON}>
          {drafting ? <LoaderCircle size={14} aria-hidden="true" className="animate-spin" /> : <Sparkles size={14} aria-hidden="true" />}
          {drafting ? tx('生成中...', 'Drafting...') : tx('AI 生成逻辑', 'AI Draft')}
        </button>
      </div>
      <textarea
        rows={2}
        aria-label={tx('核心投资逻辑', 'Core investment thesis')}
        placeholder={tx('核心投资逻辑', 'Core investment thesis')}
        value={thesis}
        onChange={(event) => setThesis(event.target.value)}
        className={INPUT}
      />
      <div className="flex">
        <EditFormButtons canSave={Boolean(name.trim())} onCancel={onCancel} saveLabel={tx('保存', 'Save')} />
      </div>
    </form>
  );
}
