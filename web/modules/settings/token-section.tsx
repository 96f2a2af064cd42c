import { KeyRound } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { getAuthToken } from '../../core/api/connection-store';
import { INPUT, PRIMARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { SectionCard } from './section-card';

/** The token pasted by hand; Enter or the button applies it. */
export function TokenSection({ onApply }: { onApply: (token: string) => void }) {
  const { tx } = useLocale();
  const [token, setToken] = useState(getAuthToken);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onApply(token);
  };
  return (
    <SectionCard title={tx('鉴权令牌（Bearer Token）', 'Authentication Token (Bearer)')} icon={KeyRound}>
      <p className="text-xs text-slate-400">
        {tx('Mac 桌面端会自动读取 ~/.quorvell/auth.token；在浏览器中调试时可手动粘贴。', 'Mac desktop auto-reads ~/.quorvell/auth.token; paste manually if debugging in browser.')}
      </p>
      <form onSubmit={submit} className="flex flex-col gap-2 sm:flex-row">
        <input
          type="password"
          autoComplete="off"
          aria-label={tx('鉴权令牌', 'Token')}
          value={token}
          onChange={(event) => setToken(event.target.value)}
          placeholder={tx('粘贴 ~/.quorvell/auth.token 内容', 'Paste ~/.quorvell/auth.token')}
          className={INPUT}
        />
        <button type="submit" className={`${PRIMARY_BUTTON} shrink-0`}>
          {tx('应用 Token', 'Apply Token')}
        </button>
      </form>
    </SectionCard>
  );
}
