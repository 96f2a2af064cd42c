import { useState } from 'react';

/** The generation form's choices, kept by the section so other tabs can aim a quiz. */
export function useQuizSetup() {
  const [subject, setSubjectOnly] = useState('数学');
  const [materialIds, setMaterialIds] = useState<string[]>([]);
  const [questionCount, setQuestionCount] = useState(5);
  const [difficulty, setDifficulty] = useState('standard');
  const [includeMistakes, setIncludeMistakes] = useState(true);
  const [focusNote, setFocusNote] = useState('');

  return {
    subject,
    materialIds,
    questionCount,
    difficulty,
    includeMistakes,
    focusNote,
    /** A new subject clears the chosen materials, which belong to the old one. */
    setSubject: (next: string) => {
      setSubjectOnly(next);
      setMaterialIds([]);
    },
    /** Aims the quiz at these materials of `next`. */
    aim: (next: string, ids: string[]) => {
      setSubjectOnly(next);
      setMaterialIds(ids);
    },
    toggleMaterial: (id: string) =>
      setMaterialIds((ids) => (ids.includes(id) ? ids.filter((kept) => kept !== id) : [...ids, id])),
    clearMaterials: () => setMaterialIds([]),
    setQuestionCount,
    setDifficulty,
    setIncludeMistakes,
    setFocusNote,
  };
}

export type QuizSetup = ReturnType<typeof useQuizSetup>;
