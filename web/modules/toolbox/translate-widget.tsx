import { ArrowLeftRight, Languages, LoaderCircle } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { FIELD, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { CopyButton } from './copy-button';
import { ErrorBox } from './error-box';
import { swappedLanguages, TRANSLATE_LANGUAGES } from './translate-languages';

interface Translation {
  translated_text: string;
  engine: string;
  model?: string | null;
}

/** Text translated by the engine (a model first, else the free service). */
export function TranslateWidget({ compact }: { compact: boolean }) {
  const { tx } = useLocale();
  const [source, setSource] = useState('auto');
  const [target, setTarget] = useState('en');
  const [text, setText] = useState('');
  const [result, setResult] = useState<Translation | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const translate = async () => {
    if (!text.trim() || busy) return;
    setBusy(true);
    setError('');
    try {
      setResult(await api.translateToolboxText<Translation>({ text: text.trim(), source_lang: source, target_lang: target }));
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const swap = () => {
    const next = swappedLanguages(source, target);
    setSource(next.source);
    setTarget(next.target);
    if (result) {
      setText(result.translated_text);
      setResult(null);
    }
  };

  const engineLabel = !result
    ? tx('优先使用默认大模型，未配置时自动降级免费翻译', 'Uses default LLM or free fallback')
    : result.engine === 'llm'
      ? `AI · ${result.model || 'LLM'}`
      : tx('免费引擎', 'Free API');
  const languageSelect = (label: string, value: string, onChange: (id: string) => void, withAuto: boolean) => (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value)} className={`${FIELD} flex-1`}>
      {TRANSLATE_LANGUAGES.filter(({ id }) => withAuto || id !== 'auto').map((language) => (
        <option key={language.id} value={language.id}>
          {tx(language.zh, language.en)}
        </option>
      ))}
    </select>
  );
  const placeholder = tx('输入要翻译的文字（⌘+Enter 翻译）...', 'Enter text to translate (⌘+Enter)...');
  return (
    <div className="space-y-2 text-xs">
      <div className="flex items-center gap-1">
        {languageSelect(tx('源语言', 'Source language'), source, setSource, true)}
        <button type="button" onClick={swap} title={tx('互换语言', 'Swap languages')} aria-label={tx('互换语言', 'Swap languages')} className="rounded p-1.5 text-slate-400 hover:bg-slate-800">
          <ArrowLeftRight size={13} aria-hidden="true" />
        </button>
        {languageSelect(tx('目标语言', 'Target language'), target, setTarget, false)}
      </div>
      <textarea
        aria-label={placeholder}
        placeholder={placeholder}
        rows={compact ? 2 : 4}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && (event.metaKey || event.ctrlKey)) {
            event.preventDefault();
            void translate();
          }
        }}
        className={`${FIELD} w-full`}
      />
      <div className="flex items-center justify-between gap-2">
        <span className="text-slate-500">{engineLabel}</span>
        <button type="button" onClick={() => void translate()} disabled={busy || !text.trim()} className={PRIMARY_BUTTON}>
          {busy ? <LoaderCircle size={13} className="animate-spin" aria-hidden="true" /> : <Languages size={13} aria-hidden="true" />}
          {busy ? tx('翻译中...', 'Translating...') : tx('翻译', 'Translate')}
        </button>
      </div>
      <ErrorBox message={error} />
      {result && (
        <div className="flex items-start gap-1 rounded-md bg-slate-950 px-2 py-1.5">
          <output aria-label={tx('译文', 'Translation')} className="min-w-0 flex-1 break-words whitespace-pre-wrap text-slate-100">
            {result.translated_text}
          </output>
          <CopyButton text={result.translated_text} label={tx('复制译文', 'Copy translation')} feedbackMs={1500} />
        </div>
      )}
    </div>
  );
}
