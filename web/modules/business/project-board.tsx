import type { ReactNode } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { BOARD_STAGES, type BizProject } from './business-types';

interface Props {
  projects: BizProject[];
  /** Until a load has answered, an empty column says nothing. */
  loaded: boolean;
  renderCard: (project: BizProject) => ReactNode;
}

/** One column per active stage; paused and archived projects appear in none. Columns stack on a phone. */
export function ProjectBoard({ projects, loaded, renderCard }: Props) {
  const { tx } = useLocale();
  return (
    <div className="grid gap-3 md:grid-cols-2 xl:grid-cols-4">
      {BOARD_STAGES.map((stage) => {
        const inStage = projects.filter((project) => project.stage === stage.id);
        const name = tx(stage.zh, stage.en);
        return (
          <section key={stage.id} aria-label={name} className="qv-surface-card min-w-0 space-y-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
            <h2 className="flex items-center justify-between text-xs">
              <span className={`rounded-full px-2 py-0.5 font-medium ${stage.badge}`}>{name}</span>
              <span className="text-slate-500">{inStage.length}</span>
            </h2>
            {inStage.length === 0 ? (
              loaded && <p className="py-3 text-center text-xs text-slate-600">{tx('暂无', 'Empty')}</p>
            ) : (
              <ul className="space-y-2">
                {inStage.map((project) => (
                  <li key={project.id}>{renderCard(project)}</li>
                ))}
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
