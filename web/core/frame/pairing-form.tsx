import { useState, type FormEvent } from 'react';
import { useLocale } from '../locale/locale-context';

/** Asks a browser without a token to paste one; `onSubmit` gets the trimmed token. */
export function PairingForm({ onSubmit }: { onSubmit: (token: string) => void }) {
  const { t } = useLocale();
  const [value, setValue] = useState('');
  const token = value.trim();

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (token) onSubmit(token);
  };

  return (
    <div className="qv-shell-bg flex h-full items-center justify-center bg-slate-950 p-4">
      <form
        onSubmit={submit}
        aria-labelledby="pairing-title"
        className="qv-surface-card w-full max-w-md space-y-4 rounded-2xl border border-slate-800 bg-slate-900 p-6"
      >
        <h1 id="pairing-title" className="text-lg font-semibold text-slate-100">
          {t('auth.title')}
        </h1>
        <p className="text-sm leading-relaxed text-slate-400">
          {t('auth.desc')}{' '}
          <code className="rounded bg-slate-800 px-1 py-0.5 font-mono text-xs text-indigo-300">
            ~/.quorvell/auth.token
          </code>
          .
        </p>
        <input
          type="password"
          value={value}
          onChange={(event) => setValue(event.target.value)}
          placeholder={t('auth.placeholder')}
          aria-label={t('auth.placeholder')}
          className="w-full rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 font-mono text-sm text-slate-100 outline-none focus:border-indigo-500"
        />
        <button
          type="submit"
          disabled={!token}
          className="w-full rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-500 disabled:cursor-not-allowed disabled:opacity-50"
        >
          {t('auth.submit')}
        </button>
      </form>
    </div>
  );
}
