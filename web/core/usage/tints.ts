// Named colours that badges and bars take, written out whole so the stylesheet build finds every
// class. Themes remap the ramps, so these read in every theme.

export type Tint =
  | 'indigo'
  | 'blue'
  | 'emerald'
  | 'sky'
  | 'amber'
  | 'teal'
  | 'cyan'
  | 'fuchsia'
  | 'rose'
  | 'slate'
  | 'violet'
  | 'orange';

/** Tinted background, text and border of the colour. */
export const BADGE_CLASSES: Record<Tint, string> = {
  indigo: 'border-indigo-500/40 bg-indigo-500/15 text-indigo-300',
  blue: 'border-blue-500/40 bg-blue-500/15 text-blue-300',
  emerald: 'border-emerald-500/40 bg-emerald-500/15 text-emerald-300',
  sky: 'border-sky-500/40 bg-sky-500/15 text-sky-300',
  amber: 'border-amber-500/40 bg-amber-500/15 text-amber-300',
  teal: 'border-teal-500/40 bg-teal-500/15 text-teal-300',
  cyan: 'border-cyan-500/40 bg-cyan-500/15 text-cyan-300',
  fuchsia: 'border-fuchsia-500/40 bg-fuchsia-500/15 text-fuchsia-300',
  rose: 'border-rose-500/40 bg-rose-500/15 text-rose-300',
  slate: 'border-slate-500/40 bg-slate-500/15 text-slate-300',
  violet: 'border-violet-500/40 bg-violet-500/15 text-violet-300',
  orange: 'border-orange-500/40 bg-orange-500/15 text-orange-300',
};

/** A solid fill of the colour, for bars. */
export const BAR_CLASSES: Record<Tint, string> = {
  indigo: 'bg-indigo-500',
  blue: 'bg-blue-500',
  emerald: 'bg-emerald-500',
  sky: 'bg-sky-500',
  amber: 'bg-amber-500',
  teal: 'bg-teal-500',
  cyan: 'bg-cyan-500',
  fuchsia: 'bg-fuchsia-500',
  rose: 'bg-rose-500',
  slate: 'bg-slate-500',
  violet: 'bg-violet-500',
  orange: 'bg-orange-500',
};
