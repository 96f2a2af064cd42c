import { useTheme } from './theme-context';
import { CozyTransition } from './cozy-transition';
import { ScifiTransition } from './scifi-transition';

/**
 * The full-screen animation of a switch into the sci-fi or cozy theme, above everything else.
 * A click anywhere dismisses it; a new switch re-creates it so the animation starts over.
 */
export function ThemeTransitionOverlay() {
  const { transitioningTheme, transitionSeq, dismissTransition } = useTheme();
  if (transitioningTheme !== 'scifi' && transitioningTheme !== 'cozy') return null;
  return (
    <div
      key={transitionSeq}
      role="status"
      aria-live="polite"
      data-transition={transitioningTheme}
      className="qv-overlay-life fixed inset-0 z-[100] cursor-pointer"
      onClick={dismissTransition}
    >
      {transitioningTheme === 'scifi' ? <ScifiTransition /> : <CozyTransition />}
    </div>
  );
}
