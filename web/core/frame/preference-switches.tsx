import { Globe } from 'lucide-react';
import type { ReactNode } from 'react';
import { LOCALES } from '../locale/locales';
import { useLocale } from '../locale/locale-context';
import { useTheme } from '../theme/theme-context';
import { THEMES } from '../theme/themes';

const segment = (active: boolean) =>
  `rounded-md px-2 py-1 text-xs transition-colors ${
    active ? 'bg-indigo-600 text-white' : 'text-slate-400 hover:bg-slate-800 hover:text-slate-100'
  }`;

function SegmentedGroup({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div
      role="group"
      aria-label={label}
      title={label}
      className="flex items-center gap-0.5 rounded-lg border border-slate-800 bg-slate-900 p-0.5"
    >
      {children}
    </div>
  );
}

/** One icon button per theme; the wide top bar's theme switch. */
export function ThemeSwitch() {
  const { t } = useLocale();
  const { theme, setTheme } = useTheme();
  return (
    <SegmentedGroup label={t('theme.label')}>
      {THEMES.map(({ id, icon: Icon, nameKey }) => (
        <button
          key={id}
          type="button"
          onClick={() => setTheme(id)}
          title={t(nameKey)}
          aria-label={t(nameKey)}
          aria-pressed={theme === id}
          className={segment(theme === id)}
        >
          <Icon size={14} aria-hidden="true" />
        </button>
      ))}
    </SegmentedGroup>
  );
}

/** A globe and one button per locale; the wide top bar's language switch. */
export function LanguageSwitch() {
  const { t, locale, setLocale } = useLocale();
  return (
    <SegmentedGroup label={t('lang.label')}>
      <Globe size={14} className="mx-1 text-slate-500" aria-hidden="true" />
      {LOCALES.map(({ id, label, shortLabel }) => (
        <button
          key={id}
          type="button"
          onClick={() => setLocale(id)}
          aria-label={label}
          aria-pressed={locale === id}
          className={segment(locale === id)}
        >
          {shortLabel}
        </button>
      ))}
    </SegmentedGroup>
  );
}
