import { GraduationCap, Plus, UserCog } from 'lucide-react';
import { FIELD, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import type { StudyProfile } from './study-types';

interface Props {
  profiles: StudyProfile[];
  activeProfile: StudyProfile | null;
  onSwitch: (id: string) => void;
  onEdit: () => void;
  onNew: () => void;
}

/** The section's heading and, once a profile exists, the profile switch and its two buttons. */
export function StudyHeader({ profiles, activeProfile, onSwitch, onEdit, onNew }: Props) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <GraduationCap size={20} aria-hidden="true" className="shrink-0 text-indigo-300" />
          {tx('K12 学习辅导（校内资料库 · 针对性出题）', 'K12 Study Companion')}
        </h2>
        <p className="mt-1 text-xs text-slate-400">
          {tx(
            '固定文件夹同步学校 PDF/Word 试卷 · 可选结合错题薄弱点精准出题 · 支持打印纯题卷/答案卷分离与双模式 AI 讲题',
            'Sync local school PDF/Word worksheets · Generate targeted quizzes with optional mistake feedback · Printable papers & dual-mode AI tutor',
          )}
        </p>
      </div>
      {activeProfile && (
        <div className="flex flex-wrap items-center gap-2">
          {profiles.length > 1 ? (
            <select
              aria-label={tx('切换学习档案', 'Switch profile')}
              className={FIELD}
              value={activeProfile.id}
              onChange={(e) => onSwitch(e.target.value)}
            >
              {profiles.map((p) => (
                <option key={p.id} value={p.id}>{`${p.name} (${p.grade})`}</option>
              ))}
            </select>
          ) : (
            <span className="rounded-full bg-slate-800 px-3 py-1 text-xs text-slate-200">
              {activeProfile.name} · {activeProfile.grade}
            </span>
          )}
          <button type="button" className={SECONDARY_BUTTON} onClick={onEdit}>
            <UserCog size={14} aria-hidden="true" />
            {tx('档案与目录', 'Profile & Folder')}
          </button>
          <button
            type="button"
            className={SECONDARY_BUTTON}
            title={tx('添加另一个孩子的档案', 'Add another child profile')}
            aria-label={tx('添加另一个孩子的档案', 'Add another child profile')}
            onClick={onNew}
          >
            <Plus size={14} aria-hidden="true" />
          </button>
        </div>
      )}
    </header>
  );
}
