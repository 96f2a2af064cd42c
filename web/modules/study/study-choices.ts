// Fixed lists of the study section: stages and grades, subjects, error reasons, difficulties, symbols.
import type { Stage, TextPair } from './study-types';

export const STAGES: { id: Stage; label: TextPair; grades: string[] }[] = [
  {
    id: 'primary',
    label: { zh: '小学', en: 'Primary School' },
    grades: ['小学一年级', '小学二年级', '小学三年级', '小学四年级', '小学五年级', '小学六年级'],
  },
  {
    id: 'junior',
    label: { zh: '初中', en: 'Junior High' },
    grades: ['初中七年级（初一）', '初中八年级（初二）', '初中九年级（初三）'],
  },
];

/** The grades of `stage`, in order (primary's when the stage is unknown). */
export function gradesOf(stage: string): string[] {
  return (STAGES.find((s) => s.id === stage) ?? STAGES[0]!).grades;
}

/** The folder the engine indexes when a profile names none. */
export const DEFAULT_FOLDER = '~/.quorvell/study_materials';

export const DEFAULT_SUBJECTS = ['语文', '数学', '英语'];

export const ERROR_REASONS: { id: string; label: TextPair }[] = [
  { id: 'concept', label: { zh: '概念/公式不清', en: 'Concept gap' } },
  { id: 'careless', label: { zh: '审题粗心', en: 'Careless' } },
  { id: 'calculation', label: { zh: '计算失误', en: 'Calculation' } },
  { id: 'reading', label: { zh: '题意理解偏差', en: 'Reading' } },
  { id: 'method', label: { zh: '解题方法不当', en: 'Method' } },
];

export const DIFFICULTIES: { id: string; label: TextPair }[] = [
  { id: 'basic', label: { zh: '基础巩固', en: 'Basic' } },
  { id: 'standard', label: { zh: '校内同步', en: 'Standard' } },
  { id: 'challenge', label: { zh: '思维拔高', en: 'Challenge' } },
];

export const QUESTION_COUNTS = [3, 5, 8, 10, 12];

export const SYMBOL_KEYS = ['＋', '−', '×', '÷', '＝', '/', '(', ')', '²', '³', '√', '°', '±', '≤', '≥', '≠', 'π', '| |'];

/** The label of a key in `list`, or the key itself when the list has no such entry. */
export function labelOf(list: { id: string; label: TextPair }[], id: string): TextPair {
  return list.find((entry) => entry.id === id)?.label ?? { zh: id, en: id };
}
