import { useState } from 'react';
import { FIELD, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { localeDateTimeText } from '../../core/time/local-date-time';
import { CopyButton } from './copy-button';
import { base64Decode, base64Encode, timestampToDate, urlDecode, urlEncode } from './dev-conversions';

type Tab = 'timestamp' | 'base64' | 'url';

const nowSeconds = () => String(Math.floor(Date.now() / 1000));

function Output({ text }: { text: string }) {
  const { tx } = useLocale();
  return (
    <div className="flex items-start gap-1 rounded-md bg-slate-950 px-2 py-1.5 font-mono">
      <output className="min-w-0 flex-1 break-all text-slate-100">{text}</output>
      <CopyButton text={text} label={tx('复制', 'Copy')} feedbackMs={1200} />
    </div>
  );
}

function TimestampTab() {
  const { locale, tx } = useLocale();
  const [input, setInput] = useState(nowSeconds);
  const date = timestampToDate(input);
  const placeholder = tx('输入秒/毫秒时间戳', 'Unix seconds or ms');
  return (
    <div className="space-y-2">
      <div className="flex gap-1">
        <input aria-label={placeholder} placeholder={placeholder} value={input} onChange={(event) => setInput(event.target.value)} className={`${FIELD} flex-1 font-mono`} />
        <button type="button" onClick={() => setInput(nowSeconds())} className={SECONDARY_BUTTON}>
          {tx('现在', 'Now')}
        </button>
      </div>
      {date ? (
        <>
          <Output text={localeDateTimeText(date, locale, true)} />
          <p className="font-mono text-slate-500">{date.toISOString()}</p>
        </>
      ) : (
        <p className="text-rose-300">{tx('请输入合法数字时间戳', 'Enter a valid numeric timestamp')}</p>
      )}
    </div>
  );
}

function CodecTab({ tab }: { tab: 'base64' | 'url' }) {
  const { tx } = useLocale();
  const [input, setInput] = useState('');
  const [output, setOutput] = useState<{ text: string; failed: boolean } | null>(null);
  const [encode, decode] = tab === 'base64' ? [base64Encode, base64Decode] : [urlEncode, urlDecode];
  const run = (convert: (text: string) => string | null, failure: string) => {
    const text = convert(input);
    setOutput(text === null ? { text: failure, failed: true } : { text, failed: false });
  };
  const placeholder = tab === 'base64' ? tx('输入明文或 Base64 字符串...', 'Enter plain text or Base64...') : tx('输入原文本或 URL 编码文本...', 'Enter raw or URL-encoded text...');
  return (
    <div className="space-y-2">
      <textarea aria-label={placeholder} placeholder={placeholder} rows={3} value={input} onChange={(event) => setInput(event.target.value)} className={`${FIELD} w-full font-mono`} />
      <div className="flex gap-2">
        <button type="button" onClick={() => run(encode, tx('编码失败', 'Encode error'))} className={SECONDARY_BUTTON}>
          {tx('编码', 'Encode')}
        </button>
        <button type="button" onClick={() => run(decode, tx('解码失败，请检查输入格式', 'Invalid encoded input'))} className={SECONDARY_BUTTON}>
          {tx('解码', 'Decode')}
        </button>
      </div>
      {output && (output.failed ? <p className="text-rose-300">{output.text}</p> : <Output text={output.text} />)}
    </div>
  );
}

/** Offline timestamp, Base64 and URL conversions; switching tabs clears the output. */
export function ConverterWidget() {
  const { tx } = useLocale();
  const [tab, setTab] = useState<Tab>('timestamp');
  const tabs: { id: Tab; label: string }[] = [
    { id: 'timestamp', label: tx('时间戳', 'Timestamp') },
    { id: 'base64', label: 'Base64' },
    { id: 'url', label: 'URL' },
  ];
  return (
    <div className="space-y-2 text-xs">
      <div role="group" aria-label={tx('换算类型', 'Conversion')} className="flex gap-1">
        {tabs.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            aria-pressed={tab === id}
            onClick={() => setTab(id)}
            className={`rounded-md px-2 py-1 ${tab === id ? 'bg-cyan-500/20 text-cyan-200' : 'bg-slate-800 text-slate-300 hover:bg-slate-700'}`}
          >
            {label}
          </button>
        ))}
      </div>
      {/* A tab keyed by its id starts empty, so switching clears the output. */}
      {tab === 'timestamp' ? <TimestampTab /> : <CodecTab key={tab} tab={tab} />}
    </div>
  );
}
