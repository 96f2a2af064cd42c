import { FileText, Pencil, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import type { InspectItem } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { stageOf, type BizProject } from './business-types';
import { StageSelect } from './stage-select';

interface Props {
  project: BizProject;
  onInspect: (item: InspectItem) => void;
  onStage: (stage: string) => void;
  onEdit: () => void;
  onNote: () => void;
  onDelete: () => void;
}

const ICON_BUTTON = 'rounded-md p-1.5 text-slate-400 hover:bg-slate-800 hover:text-slate-100';

/**
 * A project on the board. The title is a button that fills the inspector (so Enter works), and a
 * click anywhere else on the card does the same, except on its stage selector and buttons.
 */
export function ProjectCard({ project, onInspect, onStage, onEdit, onNote, onDelete }: Props) {
  const { tx } = useLocale();
  const inspect = () => onInspect(inspectProject(project, tx));
  const action = (label: string, icon: ReactNode, onClick: () => void, tone = '') => (
    <button type="button" title={label} aria-label={label} onClick={onClick} className={`${ICON_BUTTON} ${tone}`}>
      {icon}
    </button>
  );
  return (
    <article onClick={inspect} className="qv-surface-card cursor-pointer space-y-1.5 rounded-lg border border-slate-800 bg-slate-950/70 p-3 text-xs hover:border-slate-600">
      <button type="button" onClick={(event) => {
          event.stopPropagation();
          inspect();
        }} className="block text-left text-sm font-medium break-words text-slate-100">
        {project.title}
      </button>
      {project.pain_point && <p className="line-clamp-2 text-slate-400">{project.pain_point}</p>}
      {project.next_action && <p className="text-emerald-300">→ {project.next_action}</p>}
      <p className="flex gap-3 font-mono text-slate-400">
        <span>
          {tx('预算', 'Cost')} ¥{project.estimated_cost ?? 0}
        </span>
        <span>
          {tx('营收', 'Rev')} ¥{project.actual_revenue ?? 0}
        </span>
      </p>
      {/* The controls change the project; they never open it in the inspector. */}
      <div onClick={(event) => event.stopPropagation()} className="flex items-center gap-1 border-t border-slate-800 pt-1.5">
        <StageSelect
          value={project.stage}
          onChange={onStage}
          label={tx('阶段', 'Stage')}
          className="min-w-0 flex-1 rounded-md border border-slate-700 bg-slate-900 px-1.5 py-1 text-[11px] text-slate-200"
        />
        {action(tx('编辑项目', 'Edit Project'), <Pencil size={13} aria-hidden="true" />, onEdit)}
        {action(tx('生成/打开 Obsidian 项目文档', 'Open/Create Obsidian Doc'), <FileText size={13} aria-hidden="true" />, onNote, project.obsidian_note_id ? 'text-indigo-300' : '')}
        {action(tx('删除项目', 'Delete Project'), <Trash2 size={13} aria-hidden="true" />, onDelete, 'hover:text-rose-400')}
      </div>
    </article>
  );
}

/** What the inspector shows for a project: its stage, pain point, model and next step. */
export function inspectProject(project: BizProject, tx: (zh: string, en: string) => string): InspectItem {
  const stage = stageOf(project.stage);
  const lines = [
    `${tx('阶段', 'Stage')}: ${stage ? tx(stage.zh, stage.en) : project.stage}`,
    `${tx('痛点', 'Pain')}: ${project.pain_point || '-'}`,
    `${tx('变现', 'Model')}: ${project.monetization_model || '-'}`,
    `${tx('下一步', 'Next')}: ${project.next_action || '-'}`,
  ];
  return { title: project.title, body: lines.join('\n') };
}
