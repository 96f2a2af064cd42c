import { Delete } from 'lucide-react';
import { useState } from 'react';
import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { CopyButton } from './copy-button';
import { evaluateExpression } from './evaluate-expression';

const KEYPAD = ['C', '(', ')', '÷', '7', '8', '9', '×', '4', '5', '6', '-', '1', '2', '3', '+', '0', '.', '%', '='];
const HISTORY_SIZE = 4;

/** An offline calculator: typed or keyed expressions, a live value, and the last few results. */
export function CalculatorWidget({ compact }: { compact: boolean }) {
  const { tx } = useLocale();
  const [input, setInput] = useState('');
  const [result, setResult] = useState<string | null>(null);
  const [history, setHistory] = useState<{ input: string; value: string }[]>([]);
  const live = evaluateExpression(input);
  const liveText = live === null ? null : String(live);
  const shown = result ?? liveText ?? '0';

  const evaluate = () => {
    const value = evaluateExpression(input);
    if (value === null) {
      setResult(tx('格式错误', 'Invalid'));
      return;
    }
    setResult(String(value));
    setHistory((list) => [{ input, value: String(value) }, ...list].slice(0, HISTORY_SIZE));
  };
  const press = (key: string) => {
    if (key === 'C') {
      setInput('');
      setResult(null);
    } else if (key === '=') evaluate();
    else setInput((text) => text + key);
  };

  const placeholder = tx('输入算式如 (128+64)*3', 'Expression e.g. (128+64)*3');
  return (
    <div className="space-y-2 text-xs">
      <div className="flex gap-1">
        <input
          aria-label={placeholder}
          placeholder={placeholder}
          value={input}
          onChange={(event) => setInput(event.target.value)}
          onKeyDown={(event) => event.key === 'Enter' && evaluate()}
          className={`${FIELD} flex-1 font-mono`}
        />
        {input && (
          <button type="button" title={tx('退格', 'Backspace')} aria-label={tx('退格', 'Backspace')} onClick={() => setInput((text) => text.slice(0, -1))} className="rounded-lg px-2 text-slate-400 hover:bg-slate-800">
            <Delete size={14} aria-hidden="true" />
          </button>
        )}
      </div>
      <div className="flex items-center justify-between gap-2 font-mono">
        <span className="text-slate-500">{liveText !== null && liveText !== shown ? `= ${liveText}` : ''}</span>
        <span className="flex items-center gap-1">
          <output aria-label={tx('结果', 'Result')} className="text-lg font-semibold break-all text-slate-100">
            {shown}
          </output>
          <CopyButton text={shown} label={tx('复制结果', 'Copy result')} feedbackMs={1200} />
        </span>
      </div>
      <div className="grid grid-cols-4 gap-1">
        {KEYPAD.map((key) => (
          <button
            key={key}
            type="button"
            onClick={() => press(key)}
            className={`rounded-md py-1.5 font-mono ${key === '=' ? 'bg-indigo-600 text-white hover:bg-indigo-500' : 'bg-slate-800 text-slate-200 hover:bg-slate-700'}`}
          >
            {key}
          </button>
        ))}
      </div>
      {!compact && history.length > 0 && (
        <ul aria-label={tx('历史记录', 'History')} className="space-y-1">
          {history.map((entry, index) => (
            <li key={index}>
              <button
                type="button"
                onClick={() => {
                  setInput(entry.input);
                  setResult(entry.value);
                }}
                className="w-full rounded px-2 py-1 text-left font-mono text-slate-400 hover:bg-slate-800"
              >
                {entry.input} = {entry.value}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
