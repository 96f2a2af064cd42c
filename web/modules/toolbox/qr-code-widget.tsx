import { Download, LoaderCircle, QrCode } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { FIELD, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useCopyFeedback } from '../../core/components/use-copy-feedback';
import { useLocale } from '../../core/locale/locale-context';
import { ErrorBox } from './error-box';

const SAMPLE = 'https://example.com';
const ignoreFailure = () => {};

/** A QR code drawn by the engine from any text, shown as an image to download or copy. */
export function QrCodeWidget({ compact }: { compact: boolean }) {
  const { tx } = useLocale();
  const [text, setText] = useState(SAMPLE);
  const [busy, setBusy] = useState(false);
  const [image, setImage] = useState('');
  const [error, setError] = useState('');
  const { copiedKey, copy } = useCopyFeedback(ignoreFailure, 1400);

  const generate = async () => {
    if (!text.trim() || busy) return;
    setBusy(true);
    setError('');
    try {
      const answer = await api.generateToolboxQrCode<{ svg_data_uri: string }>({ text: text.trim(), scale: 6 });
      setImage(answer.svg_data_uri);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const placeholder = tx('输入任意网址、文本或 Wi-Fi 信息...', 'Enter URL, text, or Wi-Fi info...');
  const tile = compact ? 'h-36 w-36' : 'h-44 w-44';
  return (
    <div className="space-y-2 text-xs">
      <textarea aria-label={placeholder} placeholder={placeholder} rows={compact ? 2 : 3} value={text} onChange={(event) => setText(event.target.value)} className={`${FIELD} w-full`} />
      <div className="flex items-center justify-between gap-2">
        <span className="text-slate-500">{tx('本地离线生成，零第三方泄露', 'Offline local SVG generation')}</span>
        <button type="button" onClick={() => void generate()} disabled={busy || !text.trim()} className={PRIMARY_BUTTON}>
          {busy ? <LoaderCircle size={13} className="animate-spin" aria-hidden="true" /> : <QrCode size={13} aria-hidden="true" />}
          {busy ? tx('生成中...', 'Generating...') : tx('生成二维码', 'Generate QR')}
        </button>
      </div>
      <ErrorBox message={error} />
      {image && (
        <div className="flex flex-col items-center gap-2">
          <div className={`rounded-lg bg-white p-2 ${tile}`}>
            <img src={image} alt="Generated QR Code" className="h-full w-full" />
          </div>
          <div className="flex gap-2">
            <a href={image} download="quorvell-qrcode.svg" className={SECONDARY_BUTTON}>
              <Download size={13} aria-hidden="true" />
              {tx('下载 SVG', 'Download SVG')}
            </a>
            <button type="button" onClick={() => void copy('uri', image)} className={SECONDARY_BUTTON}>
              {copiedKey ? tx('已复制', 'Copied') : tx('复制 Data URI', 'Copy URI')}
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
