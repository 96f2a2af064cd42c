import { Check, Palette } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { LOCALES } from '../../core/locale/locales';
import { useTheme } from '../../core/theme/theme-context';
import { THEMES, type ThemeDefinition } from '../../core/theme/themes';
import { SectionCard } from './section-card';

/** A theme drawn small from its three preview colours. */
function ThemeMiniature({ theme }: { theme: ThemeDefinition }) {
  return (
    <div aria-hidden="true" className="h-14 rounded-lg p-2" style={{ background: theme.previewBg }}>
      <div className="h-full space-y-1.5 rounded-md p-1.5" style={{ background: theme.previewCard, opacity: 0.92 }}>
        <div className="h-1.5 w-2/3 rounded" style={{ background: theme.previewAccent }} />
        <div className="h-1.5 w-1/2 rounded" style={{ background: theme.previewCard, filter: 'brightness(0.85)' }} />
      </div>
    </div>
  );
}

const choice = (active: boolean) =>
  `rounded-lg border px-3 py-2 text-left text-sm transition-colors ${
    active ? 'border-indigo-500 bg-indigo-500/10 text-slate-100' : 'border-slate-700 text-slate-300 hover:bg-slate-800'
  }`;

/** The interface language and the visual theme, both applied on click. */
export function AppearanceSection() {
  const { t, locale, setLocale } = useLocale();
  const { theme, setTheme } = useTheme();
  return (
    <SectionCard title={t('settings.appearanceTitle')} icon={Palette}>
      <p className="text-xs text-slate-400">{t('settings.appearanceSubtitle')}</p>
      <div role="group" aria-label={t('lang.label')} className="space-y-2">
        <p className="text-xs font-medium text-slate-400">{t('lang.label')}</p>
        <div className="flex flex-wrap gap-2">
          {LOCALES.map(({ id, label }) => (
            <button key={id} type="button" aria-pressed={locale === id} onClick={() => setLocale(id)} className={`${choice(locale === id)} inline-flex items-center gap-1.5`}>
              {locale === id && <Check size={14} aria-hidden="true" />}
              {label}
            </button>
          ))}
        </div>
      </div>
      <div role="group" aria-label={t('theme.label')} className="space-y-2">
        <p className="text-xs font-medium text-slate-400">{t('theme.label')}</p>
        <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
          {THEMES.map((entry) => {
            const Icon = entry.icon;
            const active = theme === entry.id;
            return (
              <button key={entry.id} type="button" aria-pressed={active} aria-label={t(entry.nameKey)} onClick={() => setTheme(entry.id)} className={`${choice(active)} space-y-2`}>
                <ThemeMiniature theme={entry} />
                <span className="flex items-center gap-1.5 font-medium">
                  <Icon size={14} aria-hidden="true" />
                  {t(entry.nameKey)}
                  {active && <Check size={14} aria-hidden="true" className="ml-auto text-indigo-400" />}
                </span>
                <span className="block text-xs text-slate-400">{t(entry.descKey)}</span>
              </button>
            );
          })}
        </div>
      </div>
    </SectionCard>
  );
}
