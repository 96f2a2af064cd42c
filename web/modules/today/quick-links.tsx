import { BookOpen, Bot, Cpu, GraduationCap, Inbox, MessageSquare, type LucideIcon } from 'lucide-react';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import type { SectionId } from '../../core/sections/section-ids';

const QUICK_LINKS: readonly { zh: string; en: string; icon: LucideIcon; tone: string; target: SectionId }[] = [
  { zh: '进入 AI 对话', en: 'AI Chat', icon: MessageSquare, tone: 'text-indigo-400', target: 'chat' },
  { zh: 'K12 针对性出题', en: 'K12 Study', icon: GraduationCap, tone: 'text-teal-500', target: 'study' },
  { zh: '速记收件箱', en: 'Quick Inbox', icon: Inbox, tone: 'text-amber-400', target: 'inbox' },
  { zh: '开发 Agent', en: 'Dev Agents', icon: Bot, tone: 'text-emerald-400', target: 'agents' },
  { zh: '大模型与额度', en: 'LLM & Quota', icon: Cpu, tone: 'text-sky-500', target: 'llm' },
  { zh: 'Obsidian 知识库', en: 'Obsidian', icon: BookOpen, tone: 'text-violet-400', target: 'obsidian' },
];

export function QuickLinks({ onNavigate }: { onNavigate: Navigate }) {
  const { tx } = useLocale();
  return (
    <nav aria-label={tx('快捷入口', 'Quick links')} className="flex flex-wrap gap-2">
      {QUICK_LINKS.map(({ zh, en, icon: Icon, tone, target }) => (
        <button
          key={target}
          type="button"
          onClick={() => onNavigate(target)}
          className="qv-surface-card inline-flex items-center gap-1.5 rounded-lg border border-slate-800 bg-slate-900 px-3 py-1.5 text-xs text-slate-200 hover:border-slate-600"
        >
          <Icon size={14} aria-hidden="true" className={tone} />
          {tx(zh, en)}
        </button>
      ))}
    </nav>
  );
}
