import { Fragment } from 'react';
import { useLocale } from '../locale/locale-context';
import type { SectionId } from '../sections/section-ids';
import { NAV_ENTRIES } from './navigation';
import { QuickCaptureKeyHint } from './quick-capture-key-hint';

interface Props {
  active: SectionId;
  onSelect: (id: SectionId) => void;
}

/** The wide layout's left column: the sixteen sections in five groups, then the shortcuts card. */
export function SidebarNav({ active, onSelect }: Props) {
  const { t } = useLocale();
  return (
    <nav aria-label="Quorvell" className="flex w-52 shrink-0 flex-col border-r border-slate-800 bg-slate-950/60">
      <div className="flex-1 overflow-y-auto p-2">
        {NAV_ENTRIES.map((entry, index) => {
          const Icon = entry.icon;
          const newGroup = index > 0 && NAV_ENTRIES[index - 1]?.group !== entry.group;
          const current = entry.id === active;
          return (
            <Fragment key={entry.id}>
              {newGroup && <hr className="my-2 border-slate-800" />}
              <button
                type="button"
                onClick={() => onSelect(entry.id)}
                aria-current={current ? 'page' : undefined}
                className={`flex w-full items-center gap-2 rounded-lg px-3 py-1.5 text-left text-sm ${
                  current
                    ? 'bg-indigo-600/20 text-indigo-200'
                    : 'text-slate-400 hover:bg-slate-900 hover:text-slate-100'
                }`}
              >
                <Icon size={16} aria-hidden="true" />
                {t(entry.labelKey)}
              </button>
            </Fragment>
          );
        })}
      </div>
      <div className="qv-surface-card m-2 rounded-xl border border-slate-800 bg-slate-900 p-3 text-xs text-slate-400">
        <p className="mb-2 font-semibold text-slate-300">{t('shell.shortcuts')}</p>
        <p className="flex justify-between">
          <span>{t('shell.quickCapture')}</span>
          <QuickCaptureKeyHint />
        </p>
        <p className="mt-1 flex justify-between">
          <span>{t('shell.globalSearch')}</span>
          <kbd className="font-mono text-slate-500">⌘ K</kbd>
        </p>
      </div>
    </nav>
  );
}
