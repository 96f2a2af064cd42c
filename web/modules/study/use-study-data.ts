import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { DEFAULT_SUBJECTS } from './study-choices';
import type { StudyMaterial, StudyMistake, StudyOverview, StudyProfile, StudyQuiz } from './study-types';

/**
 * Everything the study section shows from the engine, the notice line, and the selected quiz.
 * `reload` asks for profiles and overview, then the active profile's lists; only the latest
 * reload stores its answers, and a failure goes to the notice with the earlier lists kept.
 */
export function useStudyData(refreshSignal: number | undefined) {
  const [profiles, setProfiles] = useState<StudyProfile[]>([]);
  const [overview, setOverview] = useState<StudyOverview | null>(null);
  const [materials, setMaterials] = useState<StudyMaterial[]>([]);
  const [quizzes, setQuizzes] = useState<StudyQuiz[]>([]);
  const [mistakes, setMistakes] = useState<StudyMistake[]>([]);
  const [selectedQuizId, setSelectedQuizId] = useState<string | null>(null);
  const [notice, setNotice] = useState('');
  const latest = useRef(0);

  const reload = useCallback(async (profileId?: string) => {
    const ticket = ++latest.current;
    try {
      const [profileList, loaded] = await Promise.all([
        api.listStudyProfiles<StudyProfile[]>(),
        api.getStudyOverview<StudyOverview>(profileId),
      ]);
      if (ticket !== latest.current) return;
      setProfiles(profileList);
      setOverview(loaded);
      const activeId = loaded.active_profile?.id;
      if (!activeId) return;
      const [materialList, quizList, mistakeList] = await Promise.all([
        api.listStudyMaterials<StudyMaterial[]>({ profile_id: activeId }),
        api.listStudyQuizzes<StudyQuiz[]>(activeId),
        api.listStudyMistakes<StudyMistake[]>({ profile_id: activeId }),
      ]);
      if (ticket !== latest.current) return;
      setMaterials(materialList);
      setQuizzes(quizList);
      setMistakes(mistakeList);
      setSelectedQuizId((kept) => (quizList.some((q) => q.id === kept) ? kept : (quizList[0]?.id ?? null)));
    } catch (failure) {
      if (ticket === latest.current) setNotice(errorText(failure));
    }
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the answers are stored after the requests settle
    void reload();
  }, [reload, refreshSignal]);

  const activeProfile = overview?.active_profile ?? profiles[0] ?? null;
  const subjects = activeProfile?.subjects?.length ? activeProfile.subjects : DEFAULT_SUBJECTS;

  /** Runs a request; resolves its answer wrapped, or undefined after putting the failure in the notice. */
  const attempt = useCallback(async <T,>(request: () => Promise<T>): Promise<{ value: T } | undefined> => {
    try {
      return { value: await request() };
    } catch (failure) {
      setNotice(errorText(failure));
      return undefined;
    }
  }, []);

  /** Reloads with the active profile's id, as after every change. */
  const reloadActive = useCallback(() => reload(activeProfile?.id), [reload, activeProfile?.id]);

  /** A one-click change (review, delete): a refusal is not reported, success reloads. */
  const quietly = useCallback(
    async (request: () => Promise<unknown>) => {
      try {
        await request();
      } catch {
        return;
      }
      await reloadActive();
    },
    [reloadActive],
  );

  return {
    profiles,
    overview,
    materials,
    quizzes,
    mistakes,
    activeProfile,
    subjects,
    selectedQuizId,
    setSelectedQuizId,
    notice,
    setNotice,
    reload,
    reloadActive,
    attempt,
    quietly,
  };
}

export type StudyData = ReturnType<typeof useStudyData>;
