// The study section's rules that need no view: subjects, options, answer kinds and material filters.
import { DEFAULT_SUBJECTS } from './study-choices';
import type { QuizQuestion, StudyMaterial } from './study-types';

/** Subjects typed as one text: split at commas (ASCII or full-width), "、" and line breaks. */
export function splitSubjects(text: string): string[] {
  const subjects = text
    .split(/[,，、\r\n]/)
    .map((part) => part.trim())
    .filter(Boolean);
  return subjects.length > 0 ? subjects : [...DEFAULT_SUBJECTS];
}

/** An option's letter: "A" to "F" when the option starts with one and a separator, else the option. */
export function optionLetter(option: string): string {
  const trimmed = option.trim();
  const match = /^([A-Fa-f])(?:[.、)）]|\s)/.exec(trimmed);
  return match ? match[1]!.toUpperCase() : trimmed;
}

/** True when `answer` picks `option`: the same text, or the option's single letter. */
export function isOptionChosen(option: string, answer: string): boolean {
  const entered = answer.trim();
  if (!entered) return false;
  if (entered === option.trim()) return true;
  const letter = optionLetter(option);
  return letter.length === 1 && letter === entered.toUpperCase();
}

export type AnswerKind = 'options' | 'true_false' | 'short' | 'long';

const SUB_QUESTION = /（2）|\(2\)|②/;

/** How a question's answer is entered. */
export function answerKind(question: Pick<QuizQuestion, 'type' | 'stem' | 'options'>): AnswerKind {
  if (question.options.length > 0) return 'options';
  if (question.type.includes('判断')) return 'true_false';
  const fillIn = /填空|口算/.test(question.type);
  if (fillIn && !question.stem.includes('\n') && !SUB_QUESTION.test(question.stem)) return 'short';
  return 'long';
}

const MATH_SUBJECTS = /数学|物理|化学/;
const MATH_TYPES = /计算|化简|口算|填空|方程|几何|解答|应用/;

/** True when the symbol keys are offered for a question of `type` in a quiz of `subject`. */
export function showsSymbolKeys(subject: string, type: string): boolean {
  return MATH_SUBJECTS.test(subject) || MATH_TYPES.test(type);
}

/** The badge colour of a question type; the first match wins. */
export function typeBadgeClass(type: string): string {
  if (type.includes('选择')) return 'bg-sky-500/15 text-sky-300';
  if (type.includes('填空')) return 'bg-violet-500/15 text-violet-300';
  if (type.includes('计算') || type.includes('化简')) return 'bg-amber-500/15 text-amber-300';
  if (type.includes('判断')) return 'bg-teal-500/15 text-teal-300';
  if (type.includes('错题')) return 'bg-rose-500/15 text-rose-300';
  return 'bg-indigo-500/15 text-indigo-300';
}

export type MaterialKind = 'pdf' | 'image' | 'document';
const IMAGE_EXTENSIONS = ['.jpg', '.jpeg', '.png', '.webp', '.heic'];

/** How a material is previewed: as a PDF, an image or a document turned into HTML. */
export function materialKind(fileExt: string): MaterialKind {
  const ext = fileExt.toLowerCase();
  if (ext === '.pdf') return 'pdf';
  return IMAGE_EXTENSIONS.includes(ext) ? 'image' : 'document';
}

/** True when a file name ends in one of the image extensions (any case). */
export function hasImageName(name: string): boolean {
  return IMAGE_EXTENSIONS.some((ext) => name.toLowerCase().endsWith(ext));
}

export type StatusFilter = 'all' | 'ok' | 'pending' | 'needs_attention';

export interface MaterialFilter {
  subject: string;
  status: StatusFilter;
  search: string;
}

function passesStatus(material: StudyMaterial, status: StatusFilter): boolean {
  if (status === 'all') return true;
  if (status === 'needs_attention') return material.parse_status === 'empty_scanned' || material.parse_status === 'error';
  return material.parse_status === status;
}

function matchesSearch(material: StudyMaterial, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  const haystacks = [material.title, material.rel_path, ...(material.topics ?? []), material.summary ?? ''];
  return haystacks.some((text) => text.toLowerCase().includes(needle));
}

const passesSubject = (material: StudyMaterial, subject: string) => subject === 'all' || material.subject === subject;

/** The materials the filters let through, in the engine's order. */
export function filterMaterials(materials: StudyMaterial[], filter: MaterialFilter): StudyMaterial[] {
  return materials.filter(
    (m) => passesSubject(m, filter.subject) && passesStatus(m, filter.status) && matchesSearch(m, filter.search),
  );
}

/** The pending materials of the subject filter (status and search do not count). */
export function pendingCount(materials: StudyMaterial[], subject: string): number {
  return materials.filter((m) => m.parse_status === 'pending' && passesSubject(m, subject)).length;
}

/** The progress bar's width in per cent: at least 4 so a start shows, at most 100. */
export function progressPercent(done: number, total: number): number {
  return Math.min(100, Math.max(4, Math.round((done / Math.max(1, total)) * 100)));
}

/** A file size in KB with one decimal. */
export function sizeInKb(bytes: number): string {
  return (bytes / 1024).toFixed(1);
}

/** The extension without its dot, in capitals. */
export function extensionLabel(fileExt: string): string {
  return fileExt.replace(/^\./, '').toUpperCase();
}
