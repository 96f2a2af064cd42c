import { Globe, LoaderCircle } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { api } from '../api/api';
import { errorText } from '../api/error-text';
import { useLocale } from '../locale/locale-context';
import { fillPlaceholders } from '../locale/translate';
import { AiFeatureStrip } from './ai-feature-strip';

/** The engine's answer to a clip: the new note's vault path and its document id. */
export interface ClipResult {
  rel_path: string;
  doc_id: string;
}

interface Props {
  /** Shows progress, the outcome or the failure in the hosting page's notice line. */
  onNotice: (text: string) => void;
  /** Called after a successful clip, so the page can reload its tree and open the new note. */
  onClipped: (result: ClipResult) => void;
  refreshSignal?: number;
  /** Opens the model settings from the strip under the form. */
  onConfigure?: () => void;
}

/** A web address in, a summarised note in the vault out. */
export function ClipperForm({ onNotice, onClipped, refreshSignal, onConfigure }: Props) {
  const { tx } = useLocale();
  const [url, setUrl] = useState('');
  const [busy, setBusy] = useState(false);
  const address = url.trim();

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!address || busy) return;
    setBusy(true);
    onNotice(tx('正在抓取网页正文并生成摘要...', 'Clipping webpage & generating summary...'));
    try {
      const result = await api.clipUrl<ClipResult>({ url: address });
      setUrl('');
      onNotice(fillPlaceholders(tx('已剪藏到 {rel_path}', 'Clipped to {rel_path}'), { rel_path: result.rel_path }));
      onClipped(result);
    } catch (error) {
      onNotice(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const placeholder = tx(
    '输入文章 URL 一键抓取正文 + AI 摘要写入 Quorvell/Clippings/...',
    'Paste article URL to clip & summarize into Quorvell/Clippings/...',
  );
  return (
    <div className="space-y-2">
      <form
        onSubmit={(event) => void submit(event)}
        className="qv-surface-card flex flex-wrap items-center gap-2 rounded-xl border border-slate-700 bg-slate-900 px-3 py-2"
      >
        <Globe size={18} aria-hidden="true" className="shrink-0 text-cyan-400" />
        <input
          type="text"
          inputMode="url"
          value={url}
          onChange={(event) => setUrl(event.target.value)}
          placeholder={placeholder}
          aria-label={placeholder}
          className="min-w-0 flex-1 basis-48 bg-transparent text-sm text-slate-100 outline-none placeholder:text-slate-500"
        />
        <button
          type="submit"
          disabled={busy || !address}
          className="inline-flex shrink-0 items-center gap-1.5 rounded-lg bg-cyan-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-cyan-500 disabled:opacity-50"
        >
          {busy && <LoaderCircle size={14} aria-hidden="true" className="animate-spin" />}
          {tx('剪藏', 'Clip')}
        </button>
      </form>
      <AiFeatureStrip scene="clipper" refreshSignal={refreshSignal} onConfigure={onConfigure} />
    </div>
  );
}
