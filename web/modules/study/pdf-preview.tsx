import { X } from 'lucide-react';
import { PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { StudyModal } from './study-modal';
import type { QuizPdf } from './use-quiz-pdf';

/** The engine's A4 sheet in a frame, with the other version, Save and Print in Preview. */
export function PdfPreview({ pdf }: { pdf: QuizPdf }) {
  const { tx } = useLocale();
  const { preview, action } = pdf;
  if (!preview) return null;
  const { quiz, includeAnswers } = preview;
  const busy = action !== null;
  return (
    <StudyModal label={quiz.title} onClose={pdf.close} width="md:max-w-5xl">
      <div className="flex flex-wrap items-center gap-2 border-b border-slate-800 p-3">
        <h3 className="min-w-0 flex-1 text-sm font-semibold break-words text-slate-100">{quiz.title}</h3>
        <span className="rounded bg-indigo-500/15 px-2 py-0.5 text-xs text-indigo-200">
          {includeAnswers ? tx('家长答案解析版 A4 PDF', 'Parent Answer Key A4 PDF') : tx('学生空白练习卷 A4 PDF', 'Student Paper A4 PDF')}
        </span>
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={() => void pdf.open(quiz, !includeAnswers)}>
          {includeAnswers ? tx('切回纯题目卷', 'Switch to Blank Paper') : tx('切到答案解析卷', 'Switch to Answer Key')}
        </button>
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={() => void pdf.save(quiz, includeAnswers, false)}>
          {tx('存到下载文件夹', 'Save to Downloads')}
        </button>
        <button type="button" className={PRIMARY_BUTTON} disabled={busy} onClick={() => void pdf.save(quiz, includeAnswers, true)}>
          {tx('用系统「预览」打开打印 (⌘P)', 'Open in Preview to Print')}
        </button>
        <button type="button" aria-label={tx('关闭', 'Close')} className={SECONDARY_BUTTON} onClick={pdf.close}>
          <X size={14} aria-hidden="true" />
        </button>
      </div>
      <div className="min-h-0 flex-1 p-3">
        {preview.loading ? (
          <p className="text-sm text-slate-400">{tx('正在排版生成高清中文 A4 PDF...', 'Rendering A4 Chinese PDF...')}</p>
        ) : preview.error ? (
          <p role="alert" className="text-sm text-rose-300">
            {preview.error}
          </p>
        ) : (
          <iframe title="K12 Quiz A4 PDF Preview" src={preview.url ?? undefined} className="h-full min-h-[70vh] w-full rounded bg-white" />
        )}
      </div>
    </StudyModal>
  );
}
