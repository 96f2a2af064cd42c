import { useState } from 'react';
import type { QuizQuestion, StudyQuiz, UserResult } from './study-types';

export interface AnswerEntry {
  user_result: UserResult | null;
  error_reason: string;
  student_answer: string;
  feedback: string | null;
}

export interface CheckedItem {
  index: number;
  user_result: UserResult;
  error_reason?: string | null;
  feedback?: string | null;
}

type Entries = Record<number, AnswerEntry>;

const entryOf = (question: QuizQuestion): AnswerEntry => ({
  user_result: question.user_result ?? null,
  error_reason: question.error_reason || 'concept',
  student_answer: question.student_answer ?? '',
  feedback: null,
});

interface Held {
  quiz: StudyQuiz | null;
  entries: Entries;
  /** Indexes changed on the page since the last save: a reload of the same quiz keeps them. */
  touched: number[];
}

/** The engine's copy of `quiz`, keeping the touched entries when it is the same quiz. */
function rebuild(quiz: StudyQuiz | null, held: Held): Held {
  const sameQuiz = quiz !== null && held.quiz?.id === quiz.id;
  const touched = sameQuiz ? held.touched : [];
  const entries: Entries = {};
  for (const question of quiz?.questions ?? []) {
    const kept = touched.includes(question.index) ? held.entries[question.index] : undefined;
    entries[question.index] = kept ?? entryOf(question);
  }
  return { quiz, entries, touched };
}

/**
 * The answers typed for the selected quiz. A reload that brings the same quiz again (a live event,
 * another tab's change) rebuilds the entries from the engine's copy but keeps those changed here,
 * so unsaved answers survive; after `settle` (a save) the next copy replaces them all.
 */
export function useAnswerEntries(quiz: StudyQuiz | null) {
  const [held, setHeld] = useState<Held>(() => rebuild(quiz, { quiz: null, entries: {}, touched: [] }));
  if (held.quiz !== quiz) setHeld(rebuild(quiz, held));

  const change = (index: number, changes: Partial<AnswerEntry>) =>
    setHeld((current) => {
      const before = current.entries[index] ?? { user_result: null, error_reason: 'concept', student_answer: '', feedback: null };
      return {
        ...current,
        entries: { ...current.entries, [index]: { ...before, ...changes } },
        touched: current.touched.includes(index) ? current.touched : [...current.touched, index],
      };
    });

  const applyCheck = (items: CheckedItem[]) => {
    for (const item of items) {
      setHeld((current) => {
        const before = current.entries[item.index] ?? { user_result: 'unanswered', error_reason: 'concept', student_answer: '', feedback: null };
        const checked: AnswerEntry = {
          ...before,
          user_result: item.user_result,
          error_reason: item.error_reason || before.error_reason || 'concept',
          feedback: item.feedback ?? null,
        };
        const touched = current.touched.includes(item.index) ? current.touched : [...current.touched, item.index];
        return { ...current, entries: { ...current.entries, [item.index]: checked }, touched };
      });
    }
  };

  return {
    entries: held.entries,
    change,
    applyCheck,
    /** Forgets the page's changes: the engine now holds them, and its next copy is taken whole. */
    settle: () => setHeld((current) => ({ ...current, touched: [] })),
  };
}

export type AnswerEntries = ReturnType<typeof useAnswerEntries>;
