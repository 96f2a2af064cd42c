// The focus timer's chime. Browsers let a page start audio only from a user's gesture, so the
// audio context is made when Start is clicked and the chime plays on it later.

type AudioContextClass = typeof AudioContext;

/** A new audio context, or null where the platform has no audio. */
export function makeAudioContext(): AudioContext | null {
  const Context: AudioContextClass | undefined =
    window.AudioContext ?? (window as unknown as { webkitAudioContext?: AudioContextClass }).webkitAudioContext;
  if (!Context) return null;
  try {
    return new Context();
  } catch {
    return null;
  }
}

/** A 660 Hz sine falling from gain 0.12 to 0.001 over 0.6 s, stopped at 0.65 s. */
export function playChime(context: AudioContext | null): void {
  if (!context) return;
  try {
    const oscillator = context.createOscillator();
    const gain = context.createGain();
    const start = context.currentTime;
    oscillator.type = 'sine';
    oscillator.frequency.value = 660;
    gain.gain.setValueAtTime(0.12, start);
    gain.gain.exponentialRampToValueAtTime(0.001, start + 0.6);
    oscillator.connect(gain).connect(context.destination);
    oscillator.start(start);
    oscillator.stop(start + 0.65);
  } catch {
    // A closed or failing audio device: the timer still finishes silently.
  }
}
