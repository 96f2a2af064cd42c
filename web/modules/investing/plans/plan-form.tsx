import { LoaderCircle, Plus } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { CARD, INPUT, PRIMARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';
import { ChoiceSelect } from '../choice-select';
import { useSending } from '../use-sending';
import type { InvestAsset } from '../investing-types';
import { DIRECTIONS } from '../markets';
import { EMPTY_PLAN_TEXTS, PlanTextFields, type PlanLabels, type PlanTexts } from './plan-fields';

export interface NewPlan {
  asset_id: string;
  direction: string;
  texts: PlanTexts;
}

interface Props {
  assets: InvestAsset[];
  /** Creates the plan; resolves whether it was stored. */
  onCreate: (plan: NewPlan) => Promise<boolean>;
}

const LABELS: PlanLabels = {
  entry_logic: { zh: '核心买入/操作逻辑 *', en: 'Core entry / trade thesis *' },
  catalyst: { zh: '预期催化事件', en: 'Expected catalyst' },
  stop_loss_rule: { zh: '止损纪律条件', en: 'Stop-loss rule' },
  target_rule: { zh: '止盈 / 验证目标', en: 'Target / exit rule' },
};

/** A new trade plan; the asset and the direction stay for the next one. */
export function PlanForm({ assets, onCreate }: Props) {
  const { tx } = useLocale();
  // Untouched, the form takes the first asset; the user's choice (even none) then holds.
  const [chosen, setChosen] = useState<string | null>(null);
  const [direction, setDirection] = useState('buy');
  const [texts, setTexts] = useState(EMPTY_PLAN_TEXTS);
  const assetId = chosen ?? assets[0]?.id ?? '';
  const { sending, send } = useSending();
  const ready = Boolean(assetId && texts.entry_logic.trim()) && !sending;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    if (await send(() => onCreate({ asset_id: assetId, direction, texts }))) setTexts(EMPTY_PLAN_TEXTS);
  };

  return (
    <form onSubmit={(event) => void submit(event)} aria-label={tx('建计划', 'Create')} className={`${CARD} space-y-2`}>
      <div className="grid grid-cols-1 gap-2 md:grid-cols-2">
        <select aria-label={tx('标的', 'Asset')} value={assetId} onChange={(event) => setChosen(event.target.value)} className={INPUT}>
          <option value="">{tx('选择标的...', 'Select asset...')}</option>
          {assets.map((asset) => (
            <option key={asset.id} value={asset.id}>
              {`${asset.name} (${asset.symbol})`}
            </option>
          ))}
        </select>
        <ChoiceSelect label={tx('方向', 'Direction')} choices={DIRECTIONS} value={direction} onChange={setDirection} />
      </div>
      <PlanTextFields texts={texts} labels={LABELS} onChange={setTexts} />
      <div className="flex justify-end">
        <button type="submit" disabled={!ready} className={PRIMARY_BUTTON}>
          {sending ? <LoaderCircle size={14} aria-hidden="true" className="animate-spin" /> : <Plus size={14} aria-hidden="true" />}
          {tx('建计划', 'Create')}
        </button>
      </div>
    </form>
  );
}
