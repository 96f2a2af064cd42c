import { useState } from 'react';
import { api } from '../../core/api/api';
import { AiFeatureStrip } from '../../core/components/ai-feature-strip';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { MaterialsTab } from './materials-tab';
import { MistakesTab } from './mistakes-tab';
import { NoticeLine } from './notice-line';
import { OverviewCards } from './overview-cards';
import { QuizTab } from './quiz-tab';
import { ProfileFormView } from './profile-form';
import { StudyHeader } from './study-header';
import { StudyTabs } from './study-tabs';
import { TutorTab } from './tutor-tab';
import type { StudyTab } from './study-types';
import { useProfileForm } from './use-profile-form';
import { useQuizSetup } from './use-quiz-setup';
import { useStudyData } from './use-study-data';
import { useTutorDraft } from './use-tutor-draft';

interface Props {
  refreshSignal?: number;
  onNavigate?: Navigate;
}

/**
 * The study section: a child's profile, the worksheet library, quizzes, the mistake notebook and
 * the tutor, as four tabs sharing one reload and one notice line. Every tab stays mounted, so
 * what was typed in one survives a visit to another.
 */
export function StudyModule({ refreshSignal, onNavigate }: Props) {
  const { tx } = useLocale();
  const data = useStudyData(refreshSignal);
  const [tab, setTab] = useState<StudyTab>('quiz');
  const profileForm = useProfileForm(data);
  const quizSetup = useQuizSetup();
  const tutorDraft = useTutorDraft();

  const switchProfile = async (id: string) => {
    if (await data.attempt(() => api.updateStudyProfile(id, { is_active: true }))) await data.reload(id);
  };
  const aimQuiz = (subject: string, ids: string[]) => {
    quizSetup.aim(subject, ids);
    setTab('quiz');
  };
  const quizFromMistakes = (subject: string) => {
    if (subject !== 'all') quizSetup.setSubject(subject);
    quizSetup.setIncludeMistakes(true);
    setTab('quiz');
  };
  const explain = (subject: string, question: string, attempt: string) => {
    tutorDraft.setSubject(subject);
    tutorDraft.setQuestion(question);
    tutorDraft.setAttempt(attempt);
    setTab('tutor');
  };

  return (
    <section aria-label={tx('K12 学习辅导', 'K12 Study')} className="min-w-0 space-y-4 overflow-x-hidden">
      <StudyHeader
        profiles={data.profiles}
        activeProfile={data.activeProfile}
        onSwitch={(id) => void switchProfile(id)}
        onEdit={profileForm.openEdit}
        onNew={profileForm.openNew}
      />
      <AiFeatureStrip scene="study" refreshSignal={refreshSignal} onConfigure={() => onNavigate?.('llm')} />
      <NoticeLine notice={data.notice} onClose={() => data.setNotice('')} />
      {profileForm.open && <ProfileFormView form={profileForm} activeFolder={data.activeProfile?.materials_dir} />}
      {data.overview && <OverviewCards overview={data.overview} onOpenTab={setTab} />}
      <StudyTabs
        tab={tab}
        materialsCount={data.materials.length}
        unmasteredCount={data.overview?.unmastered_mistakes ?? 0}
        onTab={setTab}
      />
      <div role="tabpanel" hidden={tab !== 'quiz'}>
        <QuizTab data={data} setup={quizSetup} onManageMaterials={() => setTab('materials')} onExplain={explain} />
      </div>
      <div role="tabpanel" hidden={tab !== 'materials'}>
        <MaterialsTab data={data} onChangeDir={profileForm.openEdit} onQuiz={aimQuiz} />
      </div>
      <div role="tabpanel" hidden={tab !== 'mistakes'}>
        <MistakesTab data={data} onQuizFromMistakes={quizFromMistakes} />
      </div>
      <div role="tabpanel" hidden={tab !== 'tutor'}>
        <TutorTab data={data} draft={tutorDraft} />
      </div>
    </section>
  );
}
