import { Settings } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

/**
 * The page title, its subtitle and the one-line banner of the last outcome. The banner stays at
 * the top of the view while the page scrolls: most outcomes come from buttons far below it.
 */
export function SettingsHeader({ banner }: { banner: string }) {
  const { t } = useLocale();
  return (
    <>
      <header>
        <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Settings size={20} aria-hidden="true" className="text-indigo-400" />
          {t('settings.title')}
        </h2>
        <p className="mt-1 text-sm text-slate-400">{t('settings.subtitle')}</p>
      </header>
      {banner && (
        <div className="sticky top-0 z-10 rounded-lg bg-slate-900 shadow-lg">
          <p role="status" className="rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm break-words text-indigo-200">
            {banner}
          </p>
        </div>
      )}
    </>
  );
}
