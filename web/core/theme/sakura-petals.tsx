import type { CSSProperties } from 'react';

/** Left edge (share of the width), start delay and size of each falling petal. */
export const PETALS: readonly { left: number; delayMs: number; size: number }[] = [
  { left: 8, delayMs: 0, size: 16 },
  { left: 16, delayMs: 120, size: 12 },
  { left: 24, delayMs: 60, size: 18 },
  { left: 33, delayMs: 220, size: 14 },
  { left: 42, delayMs: 90, size: 15 },
  { left: 51, delayMs: 170, size: 19 },
  { left: 60, delayMs: 40, size: 13 },
  { left: 68, delayMs: 240, size: 17 },
  { left: 76, delayMs: 110, size: 15 },
  { left: 84, delayMs: 190, size: 14 },
  { left: 92, delayMs: 75, size: 16 },
  { left: 28, delayMs: 300, size: 13 },
  { left: 64, delayMs: 290, size: 14 },
  { left: 46, delayMs: 260, size: 12 },
];

function petalStyle({ left, delayMs, size }: (typeof PETALS)[number]): CSSProperties {
  return { left: `${left}%`, animationDelay: `${delayMs}ms`, width: size, height: size };
}

/** Fourteen drop-shaped petals falling across the screen. */
export function SakuraPetals() {
  return (
    <div aria-hidden="true" className="pointer-events-none absolute inset-0 overflow-hidden">
      {PETALS.map((petal) => (
        <svg
          key={`${petal.left}-${petal.delayMs}`}
          data-petal=""
          className="qv-petal"
          style={petalStyle(petal)}
          viewBox="0 0 24 24"
        >
          <path d="M12 2C7 8 5 12 5 15.5a7 7 0 0 0 14 0C19 12 17 8 12 2Z" fill="rgb(244 114 182 / 0.55)" />
        </svg>
      ))}
    </div>
  );
}
