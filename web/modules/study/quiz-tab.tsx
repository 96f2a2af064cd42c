import { useState } from 'react';
import { PdfPreview } from './pdf-preview';
import { QuizForm } from './quiz-form';
import { QuizList } from './quiz-list';
import { QuizView } from './quiz-view';
import { useAnswerEntries } from './use-answer-entries';
import { useQuizActions } from './use-quiz-actions';
import { useQuizPdf } from './use-quiz-pdf';
import type { QuizSetup } from './use-quiz-setup';
import type { StudyData } from './use-study-data';
import { ZoomView, type ZoomedImage } from './zoom-view';

interface Props {
  data: StudyData;
  setup: QuizSetup;
  onManageMaterials: () => void;
  /** Hands a question and the child's attempt to the tutor in the quiz's subject. */
  onExplain: (subject: string, question: string, attempt: string) => void;
}

/** The quiz tab: generate a quiz, enter and check the answers, save the grading, print the sheets. */
export function QuizTab({ data, setup, onManageMaterials, onExplain }: Props) {
  const quiz = data.quizzes.find((q) => q.id === data.selectedQuizId) ?? null;
  const answers = useAnswerEntries(quiz);
  const actions = useQuizActions(data, setup, answers, quiz);
  const pdf = useQuizPdf(data);
  const [zoomed, setZoomed] = useState<ZoomedImage | null>(null);

  return (
    <div className="space-y-3">
      <QuizForm
        setup={setup}
        subjects={data.subjects}
        materialsBySubject={data.overview?.materials_by_subject ?? {}}
        materials={data.materials}
        mistakes={data.mistakes}
        generating={actions.generating}
        onGenerate={() => void actions.generate()}
        onManage={onManageMaterials}
      />
      {quiz && (
        <QuizView
          quiz={quiz}
          answers={answers}
          actions={actions}
          pdf={pdf}
          onExplain={(stem, attempt) => onExplain(quiz.subject, stem, attempt)}
          onZoom={setZoomed}
        />
      )}
      <QuizList
        quizzes={data.quizzes}
        selectedId={data.selectedQuizId}
        onSelect={(id) => {
          actions.setShowAnswers(false);
          data.setSelectedQuizId(id);
        }}
        onDelete={(id) => void actions.remove(id)}
      />
      <PdfPreview pdf={pdf} />
      {zoomed && <ZoomView image={zoomed} onClose={() => setZoomed(null)} />}
    </div>
  );
}
