import { useSyncExternalStore } from 'react';

export const NARROW_BELOW_PX = 768;

function subscribe(onChange: () => void) {
  window.addEventListener('resize', onChange);
  return () => window.removeEventListener('resize', onChange);
}

const isNarrow = () => window.innerWidth < NARROW_BELOW_PX;

/** True while the viewport is narrower than 768 px, where the phone layout replaces the wide one. */
export function useNarrowViewport(): boolean {
  return useSyncExternalStore(subscribe, isNarrow, () => false);
}
