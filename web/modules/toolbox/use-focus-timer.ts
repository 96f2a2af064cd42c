import { useEffect, useRef, useState } from 'react';
import { makeAudioContext, playChime } from './play-chime';

export const FOCUS_PRESETS = [5, 15, 25, 45];

/**
 * A countdown to a deadline rather than a count of ticks: browsers slow timers in hidden tabs,
 * so each tick reads the clock and the remaining time stays true however late it runs.
 */
export function useFocusTimer() {
  const [preset, setPreset] = useState(25);
  const [remaining, setRemaining] = useState(25 * 60);
  const [deadline, setDeadline] = useState<number | null>(null);
  const [finished, setFinished] = useState(false);
  const audio = useRef<AudioContext | null>(null);

  useEffect(() => {
    if (deadline === null) return;
    const tick = () => {
      const left = Math.ceil((deadline - Date.now()) / 1000);
      if (left > 0) {
        setRemaining(left);
        return;
      }
      setDeadline(null);
      setRemaining(0);
      setFinished(true);
      playChime(audio.current);
    };
    const timer = setInterval(tick, 1000);
    return () => clearInterval(timer);
  }, [deadline]);

  const reset = (minutes = preset) => {
    setPreset(minutes);
    setDeadline(null);
    setFinished(false);
    setRemaining(minutes * 60);
  };

  const startOrPause = () => {
    if (deadline !== null) {
      setRemaining(Math.max(0, Math.ceil((deadline - Date.now()) / 1000)));
      setDeadline(null);
      return;
    }
    audio.current ??= makeAudioContext();
    const seconds = remaining > 0 ? remaining : preset * 60;
    setFinished(false);
    setRemaining(seconds);
    setDeadline(Date.now() + seconds * 1000);
  };

  const elapsedShare = Math.min(100, Math.max(0, ((preset * 60 - remaining) / (preset * 60)) * 100));
  return { preset, remaining, running: deadline !== null, finished, elapsedShare, reset, startOrPause };
}
