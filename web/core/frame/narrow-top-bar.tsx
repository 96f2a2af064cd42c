import { Search, Settings } from 'lucide-react';
import { LOCALES } from '../locale/locales';
import { useLocale } from '../locale/locale-context';
import { useTheme } from '../theme/theme-context';
import { THEMES } from '../theme/themes';

interface Props {
  connected: boolean;
  settingsActive: boolean;
  onOpenPalette: () => void;
  onOpenSettings: () => void;
}

function useLocaleCycle() {
  const { locale, setLocale } = useLocale();
  const index = LOCALES.findIndex((entry) => entry.id === locale);
  const next = LOCALES[(index + 1) % LOCALES.length]!;
  return { shortLabel: LOCALES[index]?.shortLabel ?? '简', cycle: () => setLocale(next.id) };
}

/** The phone layout's top row: live dot, name, then theme, language, search and settings. */
export function NarrowTopBar({ connected, settingsActive, onOpenPalette, onOpenSettings }: Props) {
  const { t, tx } = useLocale();
  const { theme, cycleTheme } = useTheme();
  const languages = useLocaleCycle();
  const ThemeIcon = (THEMES.find((entry) => entry.id === theme) ?? THEMES[0]!).icon;
  const button = 'rounded-lg p-2 text-slate-300 hover:bg-slate-800';
  return (
    <header className="qv-header-chrome flex h-11 shrink-0 items-center gap-2 border-b border-slate-800 bg-slate-950/80 px-3">
      <span
        role="img"
        aria-label={connected ? t('shell.wsOnline') : t('shell.wsOffline')}
        className={`h-2.5 w-2.5 rounded-full ${connected ? 'bg-emerald-400' : 'bg-amber-400'}`}
      />
      <span className="flex-1 font-semibold text-slate-100">Quorvell</span>
      <button type="button" onClick={cycleTheme} aria-label={t('theme.label')} title={t('theme.label')} className={button}>
        <ThemeIcon size={18} aria-hidden="true" />
      </button>
      <button
        type="button"
        onClick={languages.cycle}
        aria-label={t('lang.label')}
        title={t('lang.label')}
        className={`${button} min-w-9 text-sm font-medium`}
      >
        {languages.shortLabel}
      </button>
      <button type="button" onClick={onOpenPalette} aria-label={tx('搜索', 'Search')} title={tx('搜索', 'Search')} className={button}>
        <Search size={18} aria-hidden="true" />
      </button>
      <button
        type="button"
        onClick={onOpenSettings}
        aria-label={t('nav.settings')}
        aria-pressed={settingsActive}
        className={`${button} ${settingsActive ? 'bg-indigo-600/30 text-indigo-200' : ''}`}
      >
        <Settings size={18} aria-hidden="true" />
      </button>
    </header>
  );
}
