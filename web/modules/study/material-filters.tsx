import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { MaterialFilter, StatusFilter } from './study-rules';

interface Props {
  subjects: string[];
  filter: MaterialFilter;
  onChange: (changes: Partial<MaterialFilter>) => void;
}

/** Chips of subjects, a status drop-down and a search box. */
export function MaterialFilters({ subjects, filter, onChange }: Props) {
  const { tx } = useLocale();
  const chip = (value: string, label: string) => (
    <button
      key={value}
      type="button"
      aria-pressed={filter.subject === value}
      onClick={() => onChange({ subject: value })}
      className={`rounded-full px-3 py-1 text-xs ${filter.subject === value ? 'bg-indigo-600 text-white' : 'bg-slate-800 text-slate-300'}`}
    >
      {label}
    </button>
  );
  return (
    <div className="flex flex-wrap items-center gap-2">
      {chip('all', tx('全部学科', 'All'))}
      {subjects.map((s) => chip(s, s))}
      <select
        aria-label={tx('解析状态', 'Parse status')}
        className={FIELD}
        value={filter.status}
        onChange={(e) => onChange({ status: e.target.value as StatusFilter })}
      >
        <option value="all">{tx('全部解析状态', 'All Status')}</option>
        <option value="ok">{tx('已解析可用', 'Parsed (OK)')}</option>
        <option value="pending">{tx('待解析', 'Pending')}</option>
        <option value="needs_attention">{tx('需精解/异常', 'Needs AI Vision / Error')}</option>
      </select>
      <input
        type="search"
        aria-label={tx('搜索资料', 'Search materials')}
        className={`${FIELD} min-w-40 flex-1`}
        placeholder={tx('搜索试卷标题或知识点标签...', 'Search worksheets or topics...')}
        value={filter.search}
        onChange={(e) => onChange({ search: e.target.value })}
      />
    </div>
  );
}
