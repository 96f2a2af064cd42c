import { FileText, X } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { Attachment } from './use-tutor';
import type { ZoomedImage } from './zoom-view';

interface Props {
  attachment: Attachment;
  extracting: boolean;
  onRefine: () => void;
  onRemove: () => void;
  onZoom: (image: ZoomedImage) => void;
}

const REFINABLE = /\.(jpe?g|png|webp|heic|pdf)$/i;

/** The file a question came from: a thumbnail, how it was read, and a way to read it again. */
export function AttachmentStrip({ attachment, extracting, onRefine, onRemove, onZoom }: Props) {
  const { tx } = useLocale();
  const { file, previewUrl, engine } = attachment;
  const badge = extracting
    ? tx('正在识别题目...', 'Recognizing...')
    : engine === 'llm_vision'
      ? tx('AI 视觉精识完成', 'AI Vision')
      : engine === 'macos_vision'
        ? tx('本地离线 OCR 完成', 'Local Vision OCR')
        : engine === 'document_parser'
          ? tx('文档提取完成', 'Document Parsed')
          : tx('需核对/重试', 'Needs review');
  const refinable = !extracting && engine !== 'llm_vision' && REFINABLE.test(file.name);
  return (
    <div className="flex flex-wrap items-center gap-2 rounded-lg border border-slate-700 p-2 text-xs">
      {previewUrl ? (
        <button type="button" onClick={() => onZoom({ source: previewUrl, title: file.name })}>
          <img src={previewUrl} alt={file.name} className="h-12 w-12 rounded object-cover" />
        </button>
      ) : (
        <FileText size={20} aria-hidden="true" className="text-slate-400" />
      )}
      <span className="min-w-0 break-all text-slate-200">{file.name}</span>
      <span className="rounded bg-slate-800 px-1.5 text-slate-300">{badge}</span>
      {attachment.warning && <span className="text-amber-300">{attachment.warning}</span>}
      {refinable && (
        <button type="button" className={SECONDARY_BUTTON} onClick={onRefine}>
          {tx('用 AI 视觉精识', 'Refine w/ AI Vision')}
        </button>
      )}
      <button type="button" className="ml-auto text-slate-400 hover:text-rose-300" title={tx('移除附件', 'Remove attachment')} aria-label={tx('移除附件', 'Remove attachment')} onClick={onRemove}>
        <X size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
