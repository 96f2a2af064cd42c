import { InspectorColumn } from './inspector-column';
import type { LayoutProps } from './layout-props';
import { SidebarNav } from './sidebar-nav';
import { WideTopBar } from './wide-top-bar';

/** The layout from 768 px on: top bar, sidebar, section, and (from 1024 px) the inspector. */
export function WideLayout(props: LayoutProps) {
  const { active, onSelect } = props;
  return (
    <div className="qv-shell-bg flex h-full flex-col bg-slate-950 text-slate-100">
      <WideTopBar
        health={props.health}
        connected={props.connected}
        badge={props.badge}
        onOpenPalette={props.onOpenPalette}
        onOpenAgents={() => onSelect('agents')}
      />
      <div className="flex min-h-0 flex-1">
        <SidebarNav active={active} onSelect={onSelect} />
        <main className="min-w-0 flex-1 overflow-y-auto p-4">{props.children}</main>
        {active !== 'chat' && (
          <InspectorColumn
            item={props.inspectItem}
            health={props.health}
            onOpenToolbox={() => onSelect('toolbox')}
          />
        )}
      </div>
    </div>
  );
}
