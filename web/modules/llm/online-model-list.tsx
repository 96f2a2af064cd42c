import { useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { INPUT, LABEL, SECONDARY_BUTTON } from '../../core/components/field-styles';
import {
  chooseDefault,
  filterOnline,
  keepDefaultOnly,
  selectShown,
  toggleModel,
  type ModelChoice,
} from './model-picker-rules';

interface Props {
  online: string[];
  choice: ModelChoice;
  shown: boolean;
  onToggleShown: () => void;
  onChange: (next: ModelChoice) => void;
}

/** The models the endpoint lists, to tick into the selection or make the default. */
export function OnlineModelList({ online, choice, shown, onToggleShown, onChange }: Props) {
  const { tx } = useLocale();
  const [filter, setFilter] = useState('');
  const filtered = filterOnline(online, filter);
  const filterLabel = tx(
    '搜索筛选模型（如 deepseek / gpt-4o / claude / gemini / qwen）',
    'Filter models (e.g. deepseek / gpt-4o / claude / gemini)...',
  );
  return (
    <div className="space-y-2 border-t border-slate-800 pt-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className={LABEL}>
          {fillPlaceholders(tx('在线可用模型 ({n}) · 勾选要加入候选列表的模型', 'Available Online Models ({n}) · Pick models to keep'), { n: online.length })}
        </p>
        <div className="flex flex-wrap gap-1.5">
          <button type="button" onClick={() => onChange(selectShown(choice, filtered))} className={SECONDARY_BUTTON}>
            {tx('全选当前', 'Select shown')}
          </button>
          <button type="button" onClick={() => onChange(keepDefaultOnly(choice))} className={SECONDARY_BUTTON}>
            {tx('仅留默认', 'Keep default only')}
          </button>
          <button type="button" onClick={onToggleShown} aria-expanded={shown} className={SECONDARY_BUTTON}>
            {shown ? tx('收起', 'Hide') : tx('展开', 'Show')}
          </button>
        </div>
      </div>
      {shown && (
        <>
          <input
            value={filter}
            onChange={(event) => setFilter(event.target.value)}
            placeholder={filterLabel}
            aria-label={filterLabel}
            className={INPUT}
          />
          {filtered.length === 0 ? (
            <p className="text-xs text-slate-500">{tx('无匹配模型', 'No matching models')}</p>
          ) : (
            <ul className="max-h-80 space-y-0.5 overflow-y-auto pr-1">
              {filtered.map((id) => (
                <li key={id} className="flex items-center justify-between gap-2 rounded px-1.5 py-1 hover:bg-slate-800/60">
                  <label className="flex min-w-0 items-center gap-2 font-mono text-xs text-slate-200">
                    <input
                      type="checkbox"
                      checked={choice.selected.includes(id)}
                      onChange={() => onChange(toggleModel(choice, id))}
                    />
                    <span className="truncate">{id}</span>
                  </label>
                  <button
                    type="button"
                    onClick={() => onChange(chooseDefault(choice, id))}
                    disabled={id === choice.defaultModel}
                    className="shrink-0 text-[11px] text-slate-400 hover:text-indigo-300 disabled:text-indigo-300"
                  >
                    {id === choice.defaultModel ? tx('当前默认', 'Default') : tx('设为默认', 'Set Default')}
                  </button>
                </li>
              ))}
            </ul>
          )}
        </>
      )}
    </div>
  );
}
