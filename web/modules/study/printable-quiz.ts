// The quiz as a printable HTML sheet for the browser's own print dialog.
import { api } from '../../core/api/api';
import type { QuizQuestion, StudyQuiz } from './study-types';

/** `text` with `&`, `<`, `>` and `"` escaped for HTML text and attribute values. */
export function escapeHtml(text: string): string {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;').replaceAll('"', '&quot;');
}

const STYLE = `
body { font-family: -apple-system, BlinkMacSystemFont, "PingFang SC", "Microsoft YaHei", sans-serif; color: #111; max-width: 760px; margin: 20px auto; padding: 0 20px; line-height: 1.7; }
h1 { font-size: 20px; margin: 0 0 6px; text-align: center; }
.sub { text-align: center; font-size: 13px; color: #555; margin-bottom: 18px; border-bottom: 1px solid #ddd; padding-bottom: 10px; }
.q-item { margin-bottom: 18px; page-break-inside: avoid; break-inside: avoid; }
.q-header { display: flex; align-items: center; gap: 8px; margin-bottom: 4px; font-size: 13.5px; }
.q-no { font-weight: 700; color: #1e3a8a; }
.q-type { font-weight: 600; color: #0369a1; }
.q-kp { font-size: 11.5px; color: #64748b; }
.q-stem { font-size: 14px; padding-left: 4px; }
.stem-sub { padding-left: 12px; margin-top: 3px; }
.diagram-box { margin: 8px 0 8px 12px; }
.diagram-box img { max-width: 100%; max-height: 240px; border: 1px solid #e2e8f0; border-radius: 6px; background: #fff; }
.diagram-cap { font-size: 11px; color: #64748b; margin-top: 2px; }
.opts { list-style: none; padding-left: 18px; margin: 6px 0; font-size: 13.5px; }
.opts li { margin: 4px 0; }
.blank-space { height: 68px; border-bottom: 1px dashed #cbd5e1; margin-top: 8px; }
.ans-box { margin-top: 8px; padding: 10px 12px; background: #f8fafc; border-left: 3px solid #16a34a; font-size: 13px; white-space: pre-wrap; }
.meta { margin-top: 4px; font-size: 11.5px; color: #64748b; }
@media print { body { margin: 0; } }
`;

export interface SheetOptions {
  /** Today's date as the reader writes it. */
  today?: string;
  /** The link to a material's page image, or null when it has none (a Word or text worksheet). */
  pageImageUrl?: (materialId: string, page: number) => string | null;
}

function stemHtml(stem: string): string {
  const lines = stem
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean);
  const [first = '', ...rest] = lines;
  return `<div class="q-stem"><div>${escapeHtml(first)}</div>${rest
    .map((line) => `<div class="stem-sub">${escapeHtml(line)}</div>`)
    .join('')}</div>`;
}

function figureHtml(question: QuizQuestion, pageImageUrl: (id: string, page: number) => string | null): string {
  if (question.diagram_svg) {
    const source = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(question.diagram_svg)}`;
    return `<div class="diagram-box"><img src="${escapeHtml(source)}" alt="配图"></div>`;
  }
  if (!question.source_material_id) return '';
  const page = question.source_page || 1;
  const source = pageImageUrl(question.source_material_id, page);
  if (!source) return '';
  return `<div class="diagram-box"><img src="${escapeHtml(source)}" alt="原卷参考配图"><div class="diagram-cap">原卷参考配图（第 ${page} 页）</div></div>`;
}

function answerHtml(question: QuizQuestion): string {
  const explanation = question.explanation ? `\n分步解析：${escapeHtml(question.explanation)}` : '';
  const meta = `考点：${escapeHtml(question.knowledge_point ?? '')} ｜ 来源：${escapeHtml(question.source_ref ?? '')}`;
  return `<div class="ans-box">参考答案：${escapeHtml(question.answer || '—')}${explanation}<div class="meta">${meta}</div></div>`;
}

function questionHtml(question: QuizQuestion, withAnswers: boolean, pageImageUrl: SheetOptions['pageImageUrl'] & {}) {
  const kp = question.knowledge_point ? `<span class="q-kp">考点：${escapeHtml(question.knowledge_point)}</span>` : '';
  const options = question.options.length
    ? `<ul class="opts">${question.options.map((o) => `<li>${escapeHtml(o)}</li>`).join('')}</ul>`
    : '';
  return [
    '<div class="q-item">',
    `<div class="q-header"><span class="q-no">第 ${question.index} 题</span><span class="q-type">【${escapeHtml(question.type)}】</span>${kp}</div>`,
    stemHtml(question.stem),
    figureHtml(question, pageImageUrl),
    options,
    withAnswers ? answerHtml(question) : '<div class="blank-space"></div>',
    '</div>',
  ].join('');
}

/** A whole HTML document of the quiz: the student sheet, or the answer key with `withAnswers`. */
export function buildPrintableQuizHtml(quiz: StudyQuiz, withAnswers: boolean, grade: string, options: SheetOptions = {}) {
  const today = options.today ?? new Date().toLocaleDateString();
  const pageImageUrl = options.pageImageUrl ?? ((id: string, page: number) => api.getStudyMaterialPageImageUrl(id, page));
  const label = withAnswers ? '家长答案与解析卷' : `学生练习卷（姓名：__________  日期：${today}）`;
  const sources = quiz.source_titles?.length ? ` · 参考：${quiz.source_titles.join('、')}` : '';
  const sub = `${grade} · ${quiz.subject} · ${label}${sources}`;
  return [
    '<!doctype html>',
    '<html lang="zh-CN"><head><meta charset="utf-8">',
    `<title>${escapeHtml(quiz.title)}</title><style>${STYLE}</style></head><body>`,
    `<h1>${escapeHtml(quiz.title)}</h1>`,
    `<div class="sub">${escapeHtml(sub)}</div>`,
    ...quiz.questions.map((q) => questionHtml(q, withAnswers, pageImageUrl)),
    '</body></html>',
  ].join('\n');
}
