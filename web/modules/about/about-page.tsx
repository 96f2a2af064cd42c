import type { HealthRecord } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { AboutHeader } from './about-header';
import { ChangelogCard } from './changelog-card';
import { CheckStatusLine } from './check-status-line';
import { ContactCards } from './contact-cards';
import { useReleaseCheck } from './use-release-check';
import { VersionCard } from './version-card';
import { bareVersion, isUpdateAvailable } from './version-order';

// The version an engine without a health record is taken to run.
const FIRST_VERSION = '0.1.0';

/** The product, its installed and latest versions, where to reach it and what changed. */
export function AboutPage({ health }: { health?: HealthRecord | null }) {
  const { tx } = useLocale();
  const { state, release, changelog, checkedAt, check } = useReleaseCheck();
  const installed = bareVersion(health?.version ?? '') || FIRST_VERSION;
  const updateAvailable = isUpdateAvailable(release.latest_version, installed);
  return (
    <div aria-label={tx('关于', 'About')} className="mx-auto w-full max-w-4xl space-y-4">
      <AboutHeader
        appName={release.app_name || 'Quorvell'}
        installed={installed}
        latest={release.latest_version}
        state={state}
        updateAvailable={updateAvailable}
        onCheck={check}
      />
      <p className="text-sm leading-relaxed text-slate-300">
        {tx(
          'Quorvell 将日常执行（收件箱 / 待办 / 提醒）、多模型 AI 对话与额度治理、多品类投资助手与股票 F10 深度档案、K12 轻量学习辅导、四大开发 Agent 指挥台、Obsidian 双向知识库与实用工具箱整合在一个完全属于你的本地工作台里。所有业务数据与模型密钥均安全保存在本机。',
          'Quorvell unifies daily execution (Inbox / Todos / Reminders), multi-model AI chat & governance, multi-asset investing & F10 deep profiles, K12 study tutoring, 4-agent coding orchestration, Obsidian two-way sync, and sidebar utilities into one private local-first workbench.',
        )}
      </p>
      <CheckStatusLine state={state} checkedAt={checkedAt} />
      <ContactCards release={release} />
      <VersionCard release={release} installed={installed} updateAvailable={updateAvailable} />
      <ChangelogCard changelog={changelog} />
    </div>
  );
}
