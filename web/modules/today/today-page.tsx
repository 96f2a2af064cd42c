import { useState } from 'react';
import type { SectionProps } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { AiEnginePanel } from './ai-engine-panel';
import type { DailyBrief, EveningReview } from './brief-types';
import { CatalystsPanel, FollowupsPanel, ProjectsPanel } from './business-panels';
import { CounterCards } from './counter-cards';
import { EMPTY_REVIEW, EveningReviewForm, type ReviewFields } from './evening-review-form';
import { FocusTodosPanel } from './focus-todos-panel';
import { PanelCard } from './panel-card';
import { QuickLinks } from './quick-links';
import { StudyPanel } from './study-panel';
import { TodayHeader } from './today-header';
import { useTodayBrief } from './use-today-brief';

type Props = Pick<SectionProps, 'refreshSignal' | 'onNavigate' | 'onSelectInspect'>;

const ignore = () => {};

/** The day at a glance over the engine's brief, with the evening review that closes it. */
export function TodayPage({ refreshSignal, onNavigate = ignore, onSelectInspect = ignore }: Props) {
  const { tx } = useLocale();
  const { brief, loading, notice, setNotice, reload, toggleTodo, submitReview } = useTodayBrief(refreshSignal);
  const [reviewOpen, setReviewOpen] = useState(false);
  const [fields, setFields] = useState<ReviewFields>(EMPTY_REVIEW);
  const morning = brief?.morning_brief;

  const submit = async (review: EveningReview) => {
    const saved = await submitReview(review);
    if (!saved) return;
    setReviewOpen(false);
    setNotice(savedNotice(saved));
  };
  const savedNotice = (saved: DailyBrief) =>
    saved.obsidian_note_id
      ? fillPlaceholders(tx('晚间复盘已保存并写入 Obsidian Daily/{date}.md', 'Evening review saved to Obsidian Daily/{date}.md'), {
          date: saved.date,
        })
      : tx('晚间复盘已保存（配置 Obsidian Vault 后将自动同步 Daily Note）', 'Evening review saved (configure Obsidian Vault to sync Daily Note)');

  return (
    <div className="min-w-0 space-y-4">
      <TodayHeader
        date={brief?.date ?? null}
        loading={loading}
        reviewOpen={reviewOpen}
        onRefresh={() => void reload()}
        onToggleReview={() => setReviewOpen((open) => !open)}
      />
      <QuickLinks onNavigate={onNavigate} />
      <p
        role="status"
        className={notice ? 'rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm text-indigo-200 [overflow-wrap:anywhere]' : 'sr-only'}
      >
        {notice}
      </p>
      <CounterCards brief={morning} onNavigate={onNavigate} />
      {reviewOpen && (
        <EveningReviewForm
          fields={fields}
          onChange={setFields}
          loading={loading}
          onSubmit={(review) => void submit(review)}
          onCancel={() => setReviewOpen(false)}
        />
      )}
      <div className="grid gap-4 lg:grid-cols-2">
        <FocusTodosPanel todos={morning?.focus_todos} onToggle={(todo) => void toggleTodo(todo)} onNavigate={onNavigate} />
        <StudyPanel study={morning?.study_summary} onNavigate={onNavigate} />
        <AiEnginePanel brief={morning} onNavigate={onNavigate} />
        <CatalystsPanel brief={morning} onNavigate={onNavigate} onInspect={onSelectInspect} />
        <FollowupsPanel brief={morning} onNavigate={onNavigate} />
        <ProjectsPanel brief={morning} onNavigate={onNavigate} />
      </div>
      {brief?.evening_review_md && (
        <PanelCard
          title={tx('今日晚间复盘归档', "Today's Evening Review")}
          links={
            brief.obsidian_note_id
              ? [{ label: tx('在 Obsidian 视图打开 →', 'Open in Obsidian →'), target: 'obsidian', at: { docId: brief.obsidian_note_id } }]
              : []
          }
          onNavigate={onNavigate}
        >
          <pre className="font-mono text-xs whitespace-pre-wrap text-slate-300 [overflow-wrap:anywhere]">{brief.evening_review_md}</pre>
        </PanelCard>
      )}
    </div>
  );
}
