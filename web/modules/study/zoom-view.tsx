import { X } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { StudyModal } from './study-modal';

export interface ZoomedImage {
  source: string;
  title: string;
}

/** One figure enlarged on white. */
export function ZoomView({ image, onClose }: { image: ZoomedImage; onClose: () => void }) {
  const { tx } = useLocale();
  return (
    <StudyModal label={image.title} onClose={onClose}>
      <div className="flex items-center gap-2 border-b border-slate-800 p-3">
        <h3 className="min-w-0 flex-1 text-sm font-semibold break-words text-slate-100">{image.title}</h3>
        <button type="button" aria-label={tx('关闭', 'Close')} className={SECONDARY_BUTTON} onClick={onClose}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      <div className="min-h-0 flex-1 overflow-auto bg-white p-3">
        <img src={image.source} alt={image.title} className="mx-auto max-w-full" />
      </div>
    </StudyModal>
  );
}
