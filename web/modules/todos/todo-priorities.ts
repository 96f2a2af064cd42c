// The four priorities: chip, colour, quadrant heading and drop-down label.

export interface Priority {
  value: number;
  chip: string;
  /** Classes of the chip in this priority's colour. */
  tint: string;
  /** The border of its quadrant, in the same colour. */
  frame: string;
  quadrant: { zh: string; en: string };
  choice: { zh: string; en: string };
}

export const PRIORITIES: readonly Priority[] = [
  {
    value: 0,
    chip: 'P0',
    tint: 'border-rose-500/40 bg-rose-500/15 text-rose-300',
    frame: 'border-rose-500/40',
    quadrant: { zh: '重要且紧急 (P0)', en: 'Important & urgent (P0)' },
    choice: { zh: 'P0 紧急', en: 'P0 Urgent' },
  },
  {
    value: 1,
    chip: 'P1',
    tint: 'border-amber-500/40 bg-amber-500/15 text-amber-300',
    frame: 'border-amber-500/40',
    quadrant: { zh: '重要不紧急 (P1)', en: 'Important, not urgent (P1)' },
    choice: { zh: 'P1 高优', en: 'P1 High' },
  },
  {
    value: 2,
    chip: 'P2',
    tint: 'border-indigo-500/40 bg-indigo-500/15 text-indigo-300',
    frame: 'border-indigo-500/40',
    quadrant: { zh: '日常推进 (P2)', en: 'Routine progress (P2)' },
    choice: { zh: 'P2 普通', en: 'P2 Normal' },
  },
  {
    value: 3,
    chip: 'P3',
    tint: 'border-slate-500/40 bg-slate-500/15 text-slate-300',
    frame: 'border-slate-500/40',
    quadrant: { zh: '低优备选 (P3)', en: 'Low priority backlog (P3)' },
    choice: { zh: 'P3 低优', en: 'P3 Low' },
  },
];

/** The priority a stored value is drawn as: one outside 0 to 3 is drawn like 2. */
export function priorityOf(value: unknown): Priority {
  return PRIORITIES.find((priority) => priority.value === value) ?? PRIORITIES[2]!;
}
