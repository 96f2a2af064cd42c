import { Sparkles } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { CARD, INPUT, PRIMARY_BUTTON } from '../../../core/components/field-styles';
import { useLocale } from '../../../core/locale/locale-context';

interface Props {
  busy: boolean;
  /** Sends the trimmed title and content; resolves whether they were stored. */
  onSubmit: (title: string, content: string) => Promise<boolean>;
}

/** A headline typed by hand, scored and analysed against the watchlist. */
export function ManualEventForm({ busy, onSubmit }: Props) {
  const { tx } = useLocale();
  const [title, setTitle] = useState('');
  const [content, setContent] = useState('');
  const ready = Boolean(title.trim() && content.trim()) && !busy;
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!ready) return;
    if (!(await onSubmit(title.trim(), content.trim()))) return;
    setTitle('');
    setContent('');
  };
  const titleLabel = tx('手动录入快讯/研报标题，测试持仓相关性打分与传导链分析...', 'Manual headline or research title for AI relevance & impact analysis...');
  const contentLabel = tx('快讯正文或核心观点...', 'News body or key takeaways...');
  return (
    <form onSubmit={(event) => void submit(event)} aria-label={tx('AI 过滤入库', 'AI Analyze & Save')} className={`${CARD} space-y-2`}>
      <input aria-label={titleLabel} placeholder={titleLabel} value={title} onChange={(event) => setTitle(event.target.value)} className={INPUT} />
      <div className="flex flex-col gap-2 md:flex-row">
        <input aria-label={contentLabel} placeholder={contentLabel} value={content} onChange={(event) => setContent(event.target.value)} className={`${INPUT} md:flex-1`} />
        <button type="submit" disabled={!ready} className={PRIMARY_BUTTON}>
          <Sparkles size={14} aria-hidden="true" /> {tx('AI 过滤入库', 'AI Analyze & Save')}
        </button>
      </div>
    </form>
  );
}
