import { FileDown, Printer } from 'lucide-react';
import { api } from '../../core/api/api';
import { isDesktopShell } from '../../core/api/desktop-bridge';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { StudyQuiz } from './study-types';
import type { QuizPdf } from './use-quiz-pdf';

interface Props {
  quiz: StudyQuiz;
  showAnswers: boolean;
  pdf: QuizPdf;
}

/**
 * The printing buttons. In the desktop shell they preview and save the engine's PDF; in a browser
 * the PDFs are token links for a new tab and printing goes through a hidden frame.
 */
export function SheetButtons({ quiz, showAnswers, pdf }: Props) {
  const { tx } = useLocale();
  if (isDesktopShell()) {
    const busy = pdf.action !== null;
    return (
      <>
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={() => void pdf.open(quiz, false)}>
          <FileDown size={14} aria-hidden="true" />
          {tx('题目 PDF（预览/打印）', 'Quiz PDF')}
        </button>
        <button type="button" className={SECONDARY_BUTTON} disabled={busy} onClick={() => void pdf.open(quiz, true)}>
          <FileDown size={14} aria-hidden="true" />
          {tx('答案 PDF（家长）', 'Answer Key PDF')}
        </button>
        <button
          type="button"
          className={SECONDARY_BUTTON}
          disabled={busy}
          title={tx('保存 A4 PDF 并在 macOS 预览中直接打开打印', 'Open A4 PDF in macOS Preview to print')}
          onClick={() => void pdf.save(quiz, showAnswers, true)}
        >
          <Printer size={14} aria-hidden="true" />
          {pdf.action === 'print' ? tx('打开预览中...', 'Opening Preview...') : tx('系统预览打印', 'Print in Preview')}
        </button>
      </>
    );
  }
  const link = (includeAnswers: boolean, label: string) => (
    <a className={SECONDARY_BUTTON} href={api.getStudyQuizPdfUrl(quiz.id, includeAnswers)} target="_blank" rel="noopener noreferrer">
      <FileDown size={14} aria-hidden="true" />
      {label}
    </a>
  );
  return (
    <>
      {link(false, tx('题目 PDF（打印）', 'Quiz PDF'))}
      {link(true, tx('答案 PDF（家长）', 'Answer Key PDF'))}
      <button type="button" className={SECONDARY_BUTTON} title={tx('直接调用浏览器打印当前试卷', 'Print directly via browser')} onClick={() => pdf.webPrint(quiz, showAnswers)}>
        <Printer size={14} aria-hidden="true" />
        {tx('网页打印', 'Web Print')}
      </button>
    </>
  );
}
