import { Globe } from 'lucide-react';
import { useState } from 'react';
import { api } from '../api/api';
import { errorText } from '../api/error-text';
import { useLocale } from '../locale/locale-context';
import { fillPlaceholders } from '../locale/translate';
import { AiFeatureStrip } from './ai-feature-strip';
import { LineEntryForm } from './line-entry-form';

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
  /** Told when a clip starts and ends, so the hosting page can hold its own actions meanwhile. */
  onBusy?: (busy: boolean) => void;
  refreshSignal?: number;
  /** Opens the model settings from the strip under the form. */
  onConfigure?: () => void;
}

/** A web address in, a summarised note in the vault out. */
export function ClipperForm({ onNotice, onClipped, onBusy, refreshSignal, onConfigure }: Props) {
  const { tx } = useLocale();
  const [url, setUrl] = useState('');
  const [busy, setBusy] = useState(false);

  const submit = async () => {
    setBusy(true);
    onBusy?.(true);
    onNotice(tx('正在抓取网页正文并生成摘要...', 'Clipping webpage & generating summary...'));
    try {
      const result = await api.clipUrl<ClipResult>({ url: url.trim() });
      setUrl('');
      onNotice(fillPlaceholders(tx('已剪藏到 {rel_path}', 'Clipped to {rel_path}'), { rel_path: result.rel_path }));
      onClipped(result);
    } catch (error) {
      onNotice(errorText(error));
    } finally {
      setBusy(false);
      onBusy?.(false);
    }
  };

  return (
    <div className="space-y-2">
      <LineEntryForm
        value={url}
        onChange={setUrl}
        onSubmit={() => void submit()}
        placeholder={tx(
          '输入文章 URL 一键抓取正文 + AI 摘要写入 Quorvell/Clippings/...',
          'Paste article URL to clip & summarize into Quorvell/Clippings/...',
        )}
        busy={busy}
        submitLabel={tx('剪藏', 'Clip')}
        submitTone="bg-cyan-600 hover:bg-cyan-500"
        leadingIcon={<Globe size={18} aria-hidden="true" className="shrink-0 text-cyan-400" />}
        inputMode="url"
      />
      <AiFeatureStrip scene="clipper" refreshSignal={refreshSignal} onConfigure={onConfigure} />
    </div>
  );
}
