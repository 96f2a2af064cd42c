import { Trash2 } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { extensionLabel, sizeInKb } from './study-rules';
import type { StudyMaterial } from './study-types';

interface Props {
  material: StudyMaterial;
  selected: boolean;
  parsing: boolean;
  parseDisabled: boolean;
  onToggle: () => void;
  onParse: () => void;
  onPreview: () => void;
  onQuiz: () => void;
  onRemove: () => void;
}

function StatusBadge({ status }: { status: StudyMaterial['parse_status'] }) {
  const { tx } = useLocale();
  if (status === 'ok') return <span className="rounded bg-emerald-500/15 px-1.5 text-emerald-300">{tx('已解析', 'Parsed')}</span>;
  if (status === 'pending') return <span className="rounded bg-amber-500/15 px-1.5 text-amber-300">{tx('待解析', 'Pending')}</span>;
  return <span className="rounded bg-rose-500/15 px-1.5 text-rose-300">{tx('需精解', 'Check')}</span>;
}

/** One worksheet of the library with its state and what can be done with it. */
export function MaterialCard({ material, selected, parsing, parseDisabled, onToggle, onParse, onPreview, onQuiz, onRemove }: Props) {
  const { tx } = useLocale();
  const pages = material.page_count ? ` · ${material.page_count} 页` : '';
  const showsError = material.parse_status !== 'ok' && material.parse_status !== 'pending' && material.parse_error;
  return (
    <article aria-label={material.title} className="qv-surface-card min-w-0 space-y-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <input type="checkbox" aria-label={`Select ${material.title}`} checked={selected} onChange={onToggle} />
        <span className="text-indigo-300">{material.subject}</span>
        <span className="rounded bg-slate-800 px-1.5 text-slate-300">{extensionLabel(material.file_ext)}</span>
        <StatusBadge status={material.parse_status} />
      </div>
      <h4 className="text-sm font-medium break-words text-slate-100">{material.title}</h4>
      <p className="text-xs break-all text-slate-500">
        {material.rel_path} · {sizeInKb(material.file_size)} KB{pages} · {material.text_length} 字
      </p>
      <div className="flex flex-wrap gap-2">
        {material.parse_status !== 'ok' && (
          <button type="button" className={SECONDARY_BUTTON} disabled={parsing || parseDisabled} onClick={onParse}>
            {parsing ? tx('解析中', '...') : tx('解析', 'Parse')}
          </button>
        )}
        <button type="button" className={SECONDARY_BUTTON} onClick={onPreview}>
          {tx('预览', 'Preview')}
        </button>
        <button type="button" className={SECONDARY_BUTTON} onClick={onQuiz}>
          {tx('用它出题', 'Quiz')}
        </button>
        <button
          type="button"
          className={SECONDARY_BUTTON}
          title={tx('仅从索引移除', 'Remove from index')}
          aria-label={tx('仅从索引移除', 'Remove from index')}
          onClick={onRemove}
        >
          <Trash2 size={14} aria-hidden="true" />
        </button>
      </div>
      {showsError && <p className="text-xs break-words text-rose-300">{material.parse_error}</p>}
      {material.topics && material.topics.length > 0 && (
        <p className="flex flex-wrap gap-1 text-xs text-slate-400">
          {material.topics.map((topic) => (
            <span key={topic}>#{topic}</span>
          ))}
        </p>
      )}
      {material.summary && <p className="line-clamp-2 text-xs text-slate-400">{material.summary}</p>}
    </article>
  );
}
