import { useState } from 'react';
import { api } from '../../core/api/api';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { StudyQuiz } from './study-types';
import type { AnswerEntries, CheckedItem } from './use-answer-entries';
import type { QuizSetup } from './use-quiz-setup';
import type { StudyData } from './use-study-data';

interface GeneratedQuiz extends StudyQuiz {
  generated_by_llm?: boolean;
  /** Why the model was not used, when it was tried and failed. */
  fallback_reason?: string | null;
}

interface AutoGrade {
  items: CheckedItem[];
  graded_by_llm?: boolean;
  model_used?: string | null;
}

/** The quiz tab's engine work: generation, the automatic check, saving the grading and export. */
export function useQuizActions(data: StudyData, setup: QuizSetup, answers: AnswerEntries, quiz: StudyQuiz | null) {
  const { tx } = useLocale();
  const [generating, setGenerating] = useState(false);
  const [checking, setChecking] = useState(false);
  const [saving, setSaving] = useState(false);
  const [showAnswers, setShowAnswers] = useState(false);
  const [autoRecord, setAutoRecord] = useState(true);
  const [reviewReminder, setReviewReminder] = useState(false);

  const generatedText = (made: GeneratedQuiz) => {
    const values = { title: made.title, total_count: made.total_count, reason: made.fallback_reason ?? '' };
    if (made.generated_by_llm) {
      const extra = made.used_mistakes ? ' + 错题薄弱点' : '';
      return fillPlaceholders(tx(`已生成《{title}》（共 {total_count} 题，贴合本地资料${extra}）`, 'Generated "{title}" ({total_count} questions)'), values);
    }
    if (made.fallback_reason) {
      return fillPlaceholders(
        tx('大模型调用失败（{reason}），已从本地资料精选 {total_count} 道原题', 'LLM call failed ({reason}); picked {total_count} questions from local files'),
        values,
      );
    }
    return fillPlaceholders(
      tx('未配置默认大模型，已直接从本地资料精选 {total_count} 道原题', 'No default LLM configured; extracted {total_count} questions directly from local files'),
      values,
    );
  };

  const generate = async () => {
    const focus = setup.focusNote.trim();
    const body = {
      profile_id: data.activeProfile?.id,
      subject: setup.subject,
      material_ids: setup.materialIds,
      question_count: setup.questionCount,
      difficulty: setup.difficulty,
      include_mistakes: setup.includeMistakes,
      ...(focus ? { focus_note: focus } : {}),
    };
    setGenerating(true);
    const made = await data.attempt(() => api.generateStudyQuiz<GeneratedQuiz>(body));
    setGenerating(false);
    if (!made) return;
    setShowAnswers(false);
    data.setSelectedQuizId(made.value.id);
    data.setNotice(generatedText(made.value));
    await data.reloadActive();
  };

  const answerOf = (index: number, stored?: string | null) => answers.entries[index]?.student_answer ?? stored ?? '';

  const autoCheck = async () => {
    if (!quiz) return;
    const sent = quiz.questions
      .map((q) => ({ index: q.index, student_answer: answerOf(q.index, q.student_answer).trim() }))
      .filter((a) => a.student_answer);
    if (sent.length === 0) {
      data.setNotice(tx('请先录入至少一道题的答案后再智能核对。', 'Please enter at least one answer first.'));
      return;
    }
    setChecking(true);
    const graded = await data.attempt(() => api.autoGradeStudyQuiz<AutoGrade>(quiz.id, sent));
    setChecking(false);
    if (!graded) return;
    const { items, graded_by_llm, model_used } = graded.value;
    answers.applyCheck(items);
    setShowAnswers(true);
    const values = {
      r: items.filter((i) => i.user_result === 'correct').length,
      w: items.filter((i) => i.user_result === 'wrong').length,
      n: sent.length,
      model: model_used ?? '',
    };
    const text = graded_by_llm
      ? tx(
          `智能批改完成${model_used ? '（{model}）' : ''}：初判答对 {r} 题、答错 {w} 题，核对无误后点击「保存作答与批改」。`,
          `Auto-graded${model_used ? ' ({model})' : ''}: {r} right, {w} wrong. Review and click Save.`,
        )
      : tx(
          '已自动核对 {n} 题：初判答对 {r} 题、答错 {w} 题（主观/步骤题可手动调整后点击「保存作答与批改」）。',
          'Checked {n} answers: {r} right, {w} wrong. Review and click Save.',
        );
    data.setNotice(fillPlaceholders(text, values));
  };

  const save = async () => {
    if (!quiz) return;
    const results = quiz.questions.map((q) => {
      const entry = answers.entries[q.index];
      const result = entry ? entry.user_result : (q.user_result ?? null);
      const typed = answerOf(q.index, q.student_answer);
      return {
        index: q.index,
        user_result: result,
        error_reason: result === 'wrong' ? (entry?.error_reason ?? 'concept') : null,
        student_answer: typed.trim() ? typed : '',
      };
    });
    setSaving(true);
    const saved = await data.attempt(() =>
      api.gradeStudyQuiz<{ correct_count: number; wrong_count: number }>(quiz.id, {
        results,
        auto_record_mistakes: autoRecord,
        create_review_reminder: reviewReminder,
      }),
    );
    setSaving(false);
    if (!saved) return;
    const { correct_count, wrong_count } = saved.value;
    const recorded = autoRecord && wrong_count > 0 ? '（错题及当时作答已自动收入错题本）' : '';
    data.setNotice(
      fillPlaceholders(
        tx(`作答与批改已保存：答对 {correct_count} 题，答错 {wrong_count} 题${recorded}`, 'Saved answers & grading: {correct_count} right, {wrong_count} wrong'),
        { correct_count, wrong_count },
      ),
    );
    answers.settle();
    await data.reloadActive();
  };

  const exportNote = async () => {
    if (!quiz) return;
    const done = await data.attempt(() => api.exportStudyQuizNote<{ rel_path: string }>(quiz.id, true));
    if (done) data.setNotice(fillPlaceholders(tx('已导出至 Obsidian：{rel_path}', 'Exported to Obsidian: {rel_path}'), { rel_path: done.value.rel_path }));
  };

  const remove = (id: string) => data.quietly(() => api.deleteStudyQuiz(id));

  return {
    generating,
    checking,
    saving,
    showAnswers,
    setShowAnswers,
    autoRecord,
    setAutoRecord,
    reviewReminder,
    setReviewReminder,
    generate,
    autoCheck,
    save,
    exportNote,
    remove,
  };
}

export type QuizActions = ReturnType<typeof useQuizActions>;
