import { FolderOpen } from 'lucide-react';
import { useState } from 'react';
import { CARD, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { BatchBox } from './batch-box';
import { MaterialCard } from './material-card';
import { MaterialFilters } from './material-filters';
import { MaterialPreview } from './material-preview';
import { SelectionBar } from './selection-bar';
import { DEFAULT_FOLDER } from './study-choices';
import { filterMaterials, pendingCount, type MaterialFilter } from './study-rules';
import type { StudyMaterial } from './study-types';
import { UploadRow } from './upload-row';
import { useMaterialActions } from './use-material-actions';
import type { StudyData } from './use-study-data';

interface Props {
  data: StudyData;
  onChangeDir: () => void;
  /** Aims the quiz tab at these materials of `subject` and opens it. */
  onQuiz: (subject: string, ids: string[]) => void;
}

/** The materials tab: the folder, indexing and parsing, uploads, filters and the worksheet cards. */
export function MaterialsTab({ data, onChangeDir, onQuiz }: Props) {
  const { tx } = useLocale();
  const [filter, setFilter] = useState<MaterialFilter>({ subject: 'all', status: 'all', search: '' });
  const [selected, setSelected] = useState<string[]>([]);
  const [uploadSubject, setUploadSubject] = useState('数学');
  const [previewId, setPreviewId] = useState<string | null>(null);
  const actions = useMaterialActions(data, filter.subject);
  const shown = filterMaterials(data.materials, filter);
  const pending = pendingCount(data.materials, filter.subject);
  const previewed = data.materials.find((m) => m.id === previewId);
  const toggle = (id: string) => setSelected((ids) => (ids.includes(id) ? ids.filter((kept) => kept !== id) : [...ids, id]));
  const quizSelected = () => {
    const first = data.materials.find((m) => m.id === selected[0]);
    if (first) onQuiz(first.subject, selected);
  };

  return (
    <div className="space-y-3">
      <div className={`${CARD} space-y-3`}>
        <h3 className="text-sm font-semibold text-slate-100">
          {tx(
            '本地固定资料文件夹（按学科子目录分类 · PDF/Word/图片均支持离线免费解析与预览）',
            'Local Study Materials Folder (PDF / Word / Images)',
          )}
        </h3>
        <div className="flex flex-wrap items-center gap-2 text-xs">
          <FolderOpen size={14} aria-hidden="true" className="text-slate-400" />
          <code className="min-w-0 break-all text-slate-300">{data.activeProfile?.materials_dir || DEFAULT_FOLDER}</code>
          <button type="button" className={SECONDARY_BUTTON} onClick={onChangeDir}>
            {tx('更改目录', 'Change Dir')}
          </button>
          <button
            type="button"
            className={PRIMARY_BUTTON}
            disabled={actions.indexing || actions.batchRunning}
            onClick={() => void actions.fastIndex()}
          >
            {actions.indexing ? tx('索引目录中...', 'Indexing...') : tx('① 极速索引目录', '1. Fast Index Folder')}
          </button>
        </div>
        <BatchBox pending={pending} actions={actions} />
        <UploadRow
          subjects={data.subjects}
          subject={uploadSubject}
          uploading={actions.uploading}
          onSubject={setUploadSubject}
          onFiles={(files) => actions.upload(files, uploadSubject)}
        />
      </div>
      <MaterialFilters subjects={data.subjects} filter={filter} onChange={(changes) => setFilter((f) => ({ ...f, ...changes }))} />
      {shown.length > 0 && (
        <SelectionBar
          shown={shown.length}
          selected={selected.length}
          batchRunning={actions.batchRunning}
          onSelectPending={() => setSelected(shown.filter((m) => m.parse_status !== 'ok').map((m) => m.id))}
          onSelectShown={() => setSelected(shown.map((m) => m.id))}
          onClear={() => setSelected([])}
          onParseSelected={() => void actions.parseSelected(selected, () => setSelected([]))}
          onQuizSelected={quizSelected}
        />
      )}
      {data.materials.length === 0 ? (
        <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-400">
          {tx(
            '当前暂无已索引资料。把老师发的 PDF / Word 拖入对应学科文件夹后点击「一键扫描文件夹」，或直接点上方按钮上传。',
            'No materials indexed yet. Drop PDF/Word files into the folder and click Scan, or upload above.',
          )}
        </p>
      ) : (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          {shown.map((material: StudyMaterial) => (
            <MaterialCard
              key={material.id}
              material={material}
              selected={selected.includes(material.id)}
              parsing={actions.parsingId === material.id}
              parseDisabled={actions.batchRunning}
              onToggle={() => toggle(material.id)}
              onParse={() => void actions.parseOne(material)}
              onPreview={() => setPreviewId(material.id)}
              onQuiz={() => onQuiz(material.subject, [material.id])}
              onRemove={() => void actions.remove(material.id)}
            />
          ))}
        </div>
      )}
      {previewed && (
        <MaterialPreview material={previewed} onClose={() => setPreviewId(null)} onUpdated={() => void data.reloadActive()} />
      )}
    </div>
  );
}
