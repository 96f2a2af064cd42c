import { useState } from 'react';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { materialKind } from './study-rules';
import type { StudyMaterial } from './study-types';
import type { OriginalView } from './use-material-preview';

type Zoom = 'fit' | 'natural' | 'wide';

const ZOOM_CLASS: Record<Zoom, string> = { fit: 'max-h-[70vh] max-w-full', natural: 'max-w-none', wide: 'w-[150%] max-w-none' };

/** The original worksheet: an image with three zooms, a PDF frame, or a document's sandboxed HTML. */
export function OriginalPane({ material, original, onShowText }: { material: StudyMaterial; original: OriginalView; onShowText: () => void }) {
  const { tx } = useLocale();
  const [zoom, setZoom] = useState<Zoom>('fit');
  if (original.loading) return <p className="text-sm text-slate-400">{tx('正在加载原貌预览...', 'Loading preview...')}</p>;
  if (original.error)
    return (
      <div className="space-y-2 text-sm">
        <p role="alert" className="text-rose-300">
          {original.error}
        </p>
        <button type="button" className={SECONDARY_BUTTON} onClick={onShowText}>
          {tx('切换查看提取文本', 'Switch to Extracted Text')}
        </button>
      </div>
    );
  const kind = materialKind(material.file_ext);
  if (kind === 'document')
    return <iframe title={material.title} sandbox="" srcDoc={original.html ?? ''} className="h-[70vh] w-full rounded bg-white" />;
  if (kind === 'pdf') return <iframe title={material.title} src={original.objectUrl ?? undefined} className="h-[70vh] w-full rounded bg-white" />;
  const zooms: [Zoom, string][] = [
    ['fit', tx('适应屏幕', 'Fit')],
    ['natural', ' 100%'],
    ['wide', ' 150%'],
  ];
  return (
    <div className="space-y-2">
      <div className="flex gap-2">
        {zooms.map(([id, label]) => (
          <button key={id} type="button" aria-pressed={zoom === id} className={zoom === id ? PRIMARY_BUTTON : SECONDARY_BUTTON} onClick={() => setZoom(id)}>
            {label}
          </button>
        ))}
      </div>
      <div className="overflow-auto">
        <img src={original.imageSource ?? undefined} alt={material.title} className={ZOOM_CLASS[zoom]} />
      </div>
    </div>
  );
}
