import type { ReactNode } from 'react';
import type { Navigate, NavigateTarget } from '../../core/frame/frame-types';
import type { SectionId } from '../../core/sections/section-ids';

export interface PanelLink {
  label: string;
  target: SectionId;
  at?: NavigateTarget;
}

interface Props {
  title: string;
  /** Beside the title, e.g. a chip naming whose data it is. */
  badge?: ReactNode;
  links?: PanelLink[];
  onNavigate: Navigate;
  children: ReactNode;
}

/** One of the cockpit's panels: a titled region with links to the sections behind it. */
export function PanelCard({ title, badge, links = [], onNavigate, children }: Props) {
  return (
    <section aria-label={title} className="qv-surface-card min-w-0 rounded-xl border border-slate-800 bg-slate-900 p-4">
      <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
        <h3 className="flex min-w-0 flex-wrap items-center gap-2 text-sm font-semibold text-slate-100">
          {title}
          {badge}
        </h3>
        <div className="flex flex-wrap gap-3">
          {links.map((link) => (
            <button
              key={link.label}
              type="button"
              onClick={() => onNavigate(link.target, link.at)}
              className="text-xs text-indigo-400 hover:text-indigo-300"
            >
              {link.label}
            </button>
          ))}
        </div>
      </div>
      {children}
    </section>
  );
}

/** The line a panel shows when it has nothing to list. */
export function EmptyLine({ children }: { children: ReactNode }) {
  return <p className="rounded-lg border border-dashed border-slate-700 p-3 text-xs text-slate-500">{children}</p>;
}

/** A full-width row that opens something. */
export function RowButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="flex w-full min-w-0 items-center gap-2 rounded-lg px-2 py-1.5 text-left text-xs text-slate-300 hover:bg-slate-800"
    >
      {children}
    </button>
  );
}
