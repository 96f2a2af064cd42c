import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { DailyBrief, EveningReview, FocusTodo } from './brief-types';

/**
 * Today's brief, asked for fresh on mount, when `refreshSignal` changes and on `reload`. A failure
 * keeps the brief shown and reports in `notice`, which serves confirmations too.
 */
export function useTodayBrief(refreshSignal: number | undefined) {
  const [brief, setBrief] = useState<DailyBrief | null>(null);
  const [pending, setPending] = useState(0);
  const [notice, setNotice] = useState('');
  // Only the latest load may store its answer: live events can start loads in quick succession.
  const latestLoad = useRef(0);

  /** Counts a request as loading until it settles. */
  const whileLoading = useCallback(<T,>(request: Promise<T>) => {
    setPending((count) => count + 1);
    return request.finally(() => setPending((count) => count - 1));
  }, []);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return whileLoading(api.getTodayBrief<DailyBrief>(true)).then(
      (answer) => {
        if (ticket === latestLoad.current) setBrief(answer);
      },
      (failure: unknown) => setNotice(errorText(failure)),
    );
  }, [whileLoading]);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the request marks itself loading
    void reload();
  }, [reload, refreshSignal]);

  /** Ticks or unticks a focus to-do; a failure changes nothing on the page. */
  const toggleTodo = async (todo: FocusTodo) => {
    try {
      await api.updateTodo(todo.id, { status: todo.status === 'done' ? 'todo' : 'done' });
    } catch {
      return;
    }
    await reload();
  };

  /** Sends the review; its answer replaces the brief. Answers whether it was saved. */
  const submitReview = async (review: EveningReview): Promise<DailyBrief | null> => {
    latestLoad.current++;
    try {
      const answer = await whileLoading(api.submitEveningReview<DailyBrief>(review));
      setBrief(answer);
      return answer;
    } catch (failure) {
      setNotice(errorText(failure));
      return null;
    }
  };

  return { brief, loading: pending > 0, notice, setNotice, reload, toggleTodo, submitReview };
}
