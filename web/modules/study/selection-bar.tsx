import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';

interface Props {
  shown: number;
  selected: number;
  batchRunning: boolean;
  onSelectPending: () => void;
  onSelectShown: () => void;
  onClear: () => void;
  onParseSelected: () => void;
  onQuizSelected: () => void;
}

/** Counts of shown and ticked materials and what can be done with the ticked ones. */
export function SelectionBar(props: Props) {
  const { tx } = useLocale();
  const { shown, selected } = props;
  return (
    <div className="flex flex-wrap items-center gap-2 text-xs text-slate-300">
      <span>
        {fillPlaceholders(tx('当前显示 {shown} 份 · 已勾选 {selected} 份', 'Showing {shown} · Selected {selected}'), { shown, selected })}
      </span>
      <button type="button" className={SECONDARY_BUTTON} onClick={props.onSelectPending}>
        {tx('全选未解析', 'Select Pending')}
      </button>
      <button type="button" className={SECONDARY_BUTTON} onClick={props.onSelectShown}>
        {tx('全选当前', 'Select Shown')}
      </button>
      {selected > 0 && (
        <>
          <button type="button" className={SECONDARY_BUTTON} onClick={props.onClear}>
            {tx('取消选择', 'Clear')}
          </button>
          <button type="button" className={SECONDARY_BUTTON} disabled={props.batchRunning} onClick={props.onParseSelected}>
            {fillPlaceholders(tx('解析已选 {n} 份', 'Parse Selected ({n})'), { n: selected })}
          </button>
          <button type="button" className={PRIMARY_BUTTON} onClick={props.onQuizSelected}>
            {tx('用已选出题 →', 'Quiz Selected →')}
          </button>
        </>
      )}
    </div>
  );
}
