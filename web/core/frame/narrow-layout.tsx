import type { LayoutProps } from './layout-props';
import { BottomBar, CaptureButton, ChipRow } from './narrow-navigation';
import { NarrowTopBar } from './narrow-top-bar';

/** The phone layout below 768 px: top bar, chip row, section, capture button, bottom bar. */
export function NarrowLayout(props: LayoutProps) {
  const { active, onSelect } = props;
  return (
    <div className="qv-shell-bg flex h-dvh flex-col bg-slate-950 pt-[env(safe-area-inset-top)] pr-[env(safe-area-inset-right)] pl-[env(safe-area-inset-left)] text-slate-100">
      <NarrowTopBar
        connected={props.connected}
        settingsActive={active === 'settings'}
        onOpenPalette={props.onOpenPalette}
        onOpenSettings={() => onSelect('settings')}
      />
      <ChipRow active={active} onSelect={onSelect} />
      <main className="min-h-0 flex-1 overflow-y-auto px-3 pt-2 pb-[calc(5rem+env(safe-area-inset-bottom))]">
        {props.children}
      </main>
      {active !== 'chat' && <CaptureButton onClick={() => onSelect('inbox')} />}
      <BottomBar active={active} onSelect={onSelect} waitingApproval={props.badge.waitingApproval} />
    </div>
  );
}
