import { Plus } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import type { SectionId } from '../sections/section-ids';
import { BOTTOM_BAR_ENTRIES, CHIP_ENTRIES } from './navigation';

interface NavProps {
  active: SectionId;
  onSelect: (id: SectionId) => void;
}

/** The horizontally scrolling row of eleven section chips. */
export function ChipRow({ active, onSelect }: NavProps) {
  const { tx } = useLocale();
  return (
    <nav aria-label={tx('更多模块', 'More sections')} className="qv-no-scrollbar flex shrink-0 gap-2 overflow-x-auto px-3 py-2">
      {CHIP_ENTRIES.map(({ id, zh, en, icon: Icon }) => (
        <button
          key={id}
          type="button"
          onClick={() => onSelect(id)}
          aria-current={id === active ? 'page' : undefined}
          className={`flex shrink-0 items-center gap-1 rounded-full border px-3 py-1 text-xs ${
            id === active
              ? 'border-indigo-500 bg-indigo-600/20 text-indigo-200'
              : 'border-slate-800 bg-slate-900 text-slate-400'
          }`}
        >
          <Icon size={12} aria-hidden="true" />
          {tx(zh, en)}
        </button>
      ))}
    </nav>
  );
}

/** The fixed bottom bar with five sections; agents carries the count of waiting approvals. */
export function BottomBar({ active, onSelect, waitingApproval }: NavProps & { waitingApproval: number }) {
  const { t } = useLocale();
  return (
    <nav
      aria-label="Quorvell"
      className="qv-header-chrome fixed inset-x-0 bottom-0 z-30 grid h-14 grid-cols-5 border-t border-slate-800 bg-slate-950/95 pb-[env(safe-area-inset-bottom)]"
    >
      {BOTTOM_BAR_ENTRIES.map(({ id, labelKey, icon: Icon }) => (
        <button
          key={id}
          type="button"
          onClick={() => onSelect(id)}
          aria-current={id === active ? 'page' : undefined}
          className={`relative flex flex-col items-center justify-center gap-0.5 text-[11px] ${
            id === active ? 'text-indigo-300' : 'text-slate-500'
          }`}
        >
          <Icon size={20} aria-hidden="true" />
          {t(labelKey)}
          {id === 'agents' && waitingApproval > 0 && (
            <span className="absolute top-1 right-[28%] rounded-full bg-amber-500 px-1 text-[9px] leading-3.5 text-slate-950">
              {waitingApproval}
            </span>
          )}
        </button>
      ))}
    </nav>
  );
}

/** The round floating button that opens the inbox for a quick capture. */
export function CaptureButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-label="Quick Capture"
      className="fixed right-4 bottom-[calc(4.75rem+env(safe-area-inset-bottom))] z-30 flex h-12 w-12 items-center justify-center rounded-full bg-indigo-600 text-white shadow-lg hover:bg-indigo-500"
    >
      <Plus size={24} aria-hidden="true" />
    </button>
  );
}
