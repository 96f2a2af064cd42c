import { Check, Plus, RefreshCw, Star, X } from 'lucide-react';
import { useState, type KeyboardEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { INPUT, LABEL, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { OnlineModelList } from './online-model-list';
import {
  addTypedModel,
  chooseDefault,
  defaultOptions,
  toggleModel,
  type ModelChoice,
} from './model-picker-rules';

interface Props {
  selectedModels: string[];
  defaultModel: string;
  remoteModels: string[];
  fetching: boolean;
  fetchError: string;
  onFetch: () => void;
  onChangeSelected: (models: string[]) => void;
  onChangeDefault: (model: string) => void;
}

/** Edits a provider's model list and its default, by hand or from the models the endpoint lists. */
export function ModelPicker(props: Props) {
  const { tx } = useLocale();
  const [typed, setTyped] = useState('');
  const [showOnline, setShowOnline] = useState(true);
  const choice: ModelChoice = { selected: props.selectedModels, defaultModel: props.defaultModel };

  const apply = (next: ModelChoice) => {
    if (next.selected !== choice.selected) props.onChangeSelected(next.selected);
    if (next.defaultModel !== choice.defaultModel) props.onChangeDefault(next.defaultModel);
  };
  const addTyped = () => {
    apply(addTypedModel(choice, typed));
    setTyped('');
  };
  const onAddKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    // Enter adds the model; it must never submit the provider form around the picker.
    event.preventDefault();
    addTyped();
  };
  const fetch = () => {
    setShowOnline(true);
    props.onFetch();
  };

  const selectLabel = tx('当前默认模型（可下拉选择）', 'Default Model (select or enter)');
  const addLabel = tx('手动补充模型 ID（按回车添加）', 'Add custom model ID (press Enter)');
  return (
    <div className="space-y-3 rounded-lg border border-slate-800 bg-slate-950/40 p-3">
      <div className="flex flex-wrap items-end gap-2">
        <label className="min-w-0 flex-1 space-y-1">
          <span className={LABEL}>{selectLabel}</span>
          <select
            value={props.defaultModel}
            onChange={(event) => apply(chooseDefault(choice, event.target.value))}
            className={`${INPUT} font-mono`}
          >
            {defaultOptions(choice, props.remoteModels).map((id) => (
              <option key={id} value={id}>
                {id}
              </option>
            ))}
          </select>
        </label>
        <button type="button" onClick={fetch} disabled={props.fetching} className={SECONDARY_BUTTON}>
          <RefreshCw size={14} aria-hidden="true" className={props.fetching ? 'animate-spin' : ''} />
          {props.fetching ? tx('正在拉取模型...', 'Fetching models...') : tx('自动拉取在线模型', 'Fetch Online Models')}
        </button>
      </div>
      {props.fetchError && <p className="text-xs break-words text-rose-400">{props.fetchError}</p>}
      <div>
        <p className={LABEL}>
          {fillPlaceholders(tx('已启用候选模型 ({n}) · 点击标签设为默认', 'Selected Models ({n}) · Click to set default'), { n: props.selectedModels.length })}
        </p>
        <ul className="mt-1.5 flex flex-wrap gap-1.5">
          {props.selectedModels.map((id) => (
            <SelectedChip
              key={id}
              id={id}
              isDefault={id === props.defaultModel}
              removable={props.selectedModels.length > 1}
              onChoose={() => apply(chooseDefault(choice, id))}
              onRemove={() => apply(toggleModel(choice, id))}
            />
          ))}
        </ul>
      </div>
      <div className="flex gap-2">
        <input
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
          onKeyDown={onAddKey}
          placeholder={addLabel}
          aria-label={addLabel}
          className={`${INPUT} font-mono`}
        />
        <button type="button" onClick={addTyped} disabled={!typed.trim()} className={SECONDARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {tx('添加', 'Add')}
        </button>
      </div>
      {props.remoteModels.length > 0 && (
        <OnlineModelList
          online={props.remoteModels}
          choice={choice}
          shown={showOnline}
          onToggleShown={() => setShowOnline((shown) => !shown)}
          onChange={apply}
        />
      )}
    </div>
  );
}

interface ChipProps {
  id: string;
  isDefault: boolean;
  removable: boolean;
  onChoose: () => void;
  onRemove: () => void;
}

function SelectedChip({ id, isDefault, removable, onChoose, onRemove }: ChipProps) {
  const { tx } = useLocale();
  const tone = isDefault
    ? 'border-indigo-500/60 bg-indigo-500/15 text-indigo-200'
    : 'border-slate-700 bg-slate-800/60 text-slate-300';
  return (
    <li className={`inline-flex max-w-full items-center rounded-md border text-xs ${tone}`}>
      <button
        type="button"
        onClick={onChoose}
        title={tx('点击设为默认模型', 'Click to set as default model')}
        aria-pressed={isDefault}
        className="inline-flex min-w-0 items-center gap-1 px-2 py-1 font-mono"
      >
        {isDefault ? <Star size={12} aria-hidden="true" className="shrink-0 fill-current" /> : <Check size={12} aria-hidden="true" className="shrink-0" />}
        <span className="truncate">{id}</span>
      </button>
      {removable && (
        <button
          type="button"
          onClick={onRemove}
          aria-label={`Remove ${id}`}
          className="border-l border-slate-700 px-1.5 py-1 hover:text-rose-300"
        >
          <X size={12} aria-hidden="true" />
        </button>
      )}
    </li>
  );
}
