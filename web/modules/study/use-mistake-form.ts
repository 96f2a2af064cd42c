import { useState } from 'react';
import { api } from '../../core/api/api';
import { useLocale } from '../../core/locale/locale-context';
import type { StudyData } from './use-study-data';

export interface MistakeFields {
  subject: string;
  knowledge_point: string;
  error_reason: string;
  question_text: string;
  student_answer: string;
  correct_answer: string;
  analysis: string;
  create_reminder: boolean;
}

const blank = (subject: string): MistakeFields => ({
  subject,
  knowledge_point: '',
  error_reason: 'concept',
  question_text: '',
  student_answer: '',
  correct_answer: '',
  analysis: '',
  create_reminder: true,
});

const OPTIONAL_FIELDS = ['student_answer', 'correct_answer', 'analysis'] as const;
type OptionalField = (typeof OPTIONAL_FIELDS)[number];

/** The optional fields of a mistake, trimmed, left out when blank. */
export function optionalFields(fields: Partial<Record<OptionalField, string>>) {
  const sent: Partial<Record<OptionalField, string>> = {};
  for (const name of OPTIONAL_FIELDS) {
    const value = fields[name]?.trim();
    if (value) sent[name] = value;
  }
  return sent;
}

/** The form for a mistake typed in by hand. */
export function useMistakeForm(data: StudyData) {
  const { tx } = useLocale();
  const [open, setOpen] = useState(false);
  const [fields, setFields] = useState<MistakeFields>(blank('数学'));

  const submit = async () => {
    const profileId = data.activeProfile?.id;
    const question = fields.question_text.trim();
    if (!profileId || !question) return;
    const body = {
      profile_id: profileId,
      subject: fields.subject,
      knowledge_point: fields.knowledge_point.trim() || '综合考点',
      error_reason: fields.error_reason,
      question_text: question,
      ...optionalFields(fields),
      create_reminder: fields.create_reminder,
    };
    if (!(await data.attempt(() => api.createStudyMistake(body)))) return;
    setOpen(false);
    setFields(blank(fields.subject));
    data.setNotice(tx('已收入错题本并安排 1 天后首次复盘', 'Added to mistake notebook'));
    await data.reloadActive();
  };

  return {
    open,
    fields,
    toggle: () => setOpen((shown) => !shown),
    close: () => setOpen(false),
    change: (changes: Partial<MistakeFields>) => setFields((current) => ({ ...current, ...changes })),
    submit,
  };
}

export type MistakeForm = ReturnType<typeof useMistakeForm>;
