import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import { CARD } from '../../core/components/field-styles';

interface Props {
  title: string;
  icon: LucideIcon;
  /** Beside the title, on the right (a badge or a button). */
  aside?: ReactNode;
  children: ReactNode;
}

/** One section of the settings column: a titled card named by its title. */
export function SectionCard({ title, icon: Icon, aside, children }: Props) {
  return (
    <section aria-label={title} className={`${CARD} min-w-0 space-y-3`}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="flex min-w-0 items-center gap-2 text-sm font-semibold text-slate-200">
          <Icon size={16} aria-hidden="true" className="shrink-0 text-indigo-400" />
          <span className="min-w-0 break-words">{title}</span>
        </h3>
        {aside}
      </div>
      {children}
    </section>
  );
}

const BADGE_TONES = {
  green: 'border-emerald-500/40 bg-emerald-500/10 text-emerald-300',
  amber: 'border-amber-500/40 bg-amber-500/10 text-amber-300',
  red: 'border-rose-500/40 bg-rose-500/10 text-rose-300',
  indigo: 'border-indigo-500/40 bg-indigo-500/10 text-indigo-300',
  slate: 'border-slate-700 bg-slate-800 text-slate-300',
} as const;

export type BadgeTone = keyof typeof BADGE_TONES;

/** A small rounded label. */
export function Badge({ tone, children }: { tone: BadgeTone; children: ReactNode }) {
  return <span className={`rounded-full border px-2 py-0.5 text-xs ${BADGE_TONES[tone]}`}>{children}</span>;
}
