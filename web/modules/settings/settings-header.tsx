import { Settings } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';

/** The page title, its subtitle and the one-line banner of the last outcome. */
export function SettingsHeader({ banner }: { banner: string }) {
  const { t } = useLocale();
  return (
    <header className="space-y-3">
      <div>
        <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Settings size={20} aria-hidden="true" className="text-indigo-400" />
          {t('settings.title')}
        </h2>
        <p className="mt-1 text-sm text-slate-400">{t('settings.subtitle')}</p>
      </div>
      {banner && (
        <p role="status" className="rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm break-words text-indigo-200">
          {banner}
        </p>
      )}
    </header>
  );
}
