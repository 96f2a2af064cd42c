import { useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { printHtmlInHiddenFrame } from './print-frame';
import { buildPrintableQuizHtml } from './printable-quiz';
import { materialKind } from './study-rules';
import type { StudyQuiz } from './study-types';
import type { StudyData } from './use-study-data';

export interface PdfPreviewState {
  quiz: StudyQuiz;
  includeAnswers: boolean;
  url: string | null;
  loading: boolean;
  error: string;
}

export type PdfAction = 'print' | 'key' | 'paper';

/** The quiz sheet as the engine's PDF (previewed, saved, opened) or printed from the page. */
export function useQuizPdf(data: StudyData) {
  const { tx } = useLocale();
  const [preview, setPreview] = useState<PdfPreviewState | null>(null);
  const [action, setAction] = useState<PdfAction | null>(null);
  // Each opening gets a number; a fetch that settles after another opening is dropped.
  const version = useRef(0);
  const url = useRef<string | null>(null);

  const release = () => {
    if (url.current) URL.revokeObjectURL(url.current);
    url.current = null;
  };
  useEffect(() => release, []);

  const open = async (quiz: StudyQuiz, includeAnswers: boolean) => {
    release();
    const mine = ++version.current;
    setPreview({ quiz, includeAnswers, url: null, loading: true, error: '' });
    try {
      const made = URL.createObjectURL(await api.fetchStudyQuizPdfBlob(quiz.id, includeAnswers));
      if (mine !== version.current) return URL.revokeObjectURL(made);
      url.current = made;
      setPreview({ quiz, includeAnswers, url: made, loading: false, error: '' });
    } catch (failure) {
      if (mine === version.current) setPreview({ quiz, includeAnswers, url: null, loading: false, error: errorText(failure) });
    }
  };

  const close = () => {
    release();
    version.current++;
    setPreview(null);
  };

  const save = async (quiz: StudyQuiz, includeAnswers: boolean, openApp: boolean) => {
    setAction(openApp ? 'print' : includeAnswers ? 'key' : 'paper');
    const saved = await data.attempt(() => api.saveStudyQuizPdf<{ opened: boolean; path: string }>(quiz.id, includeAnswers, openApp));
    setAction(null);
    if (!saved) return;
    const text = saved.value.opened
      ? tx('已生成 A4 PDF 并用系统「预览」打开（直接按 ⌘P 即可打印）：{path}', 'Opened A4 PDF in Preview (press ⌘P to print): {path}')
      : tx('已保存 A4 PDF 至：{path}', 'Saved A4 PDF to: {path}');
    data.setNotice(fillPlaceholders(text, { path: saved.value.path }));
  };

  /** Documents have no page images; materials no longer listed are tried. */
  const pageImageUrl = (materialId: string, page: number) => {
    const source = data.materials.find((m) => m.id === materialId);
    return source && materialKind(source.file_ext) === 'document' ? null : api.getStudyMaterialPageImageUrl(materialId, page);
  };

  const webPrint = (quiz: StudyQuiz, includeAnswers: boolean) =>
    printHtmlInHiddenFrame(buildPrintableQuizHtml(quiz, includeAnswers, data.activeProfile?.grade ?? '', { pageImageUrl }));

  return { preview, action, open, close, save, webPrint };
}

export type QuizPdf = ReturnType<typeof useQuizPdf>;
