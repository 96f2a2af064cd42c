import { useState } from 'react';

/** The tutor's question, kept by the section so the quiz tab can hand one over. */
export function useTutorDraft() {
  const [subject, setSubject] = useState('数学');
  const [question, setQuestion] = useState('');
  const [attempt, setAttempt] = useState('');
  return { subject, setSubject, question, setQuestion, attempt, setAttempt };
}

export type TutorDraft = ReturnType<typeof useTutorDraft>;
