import { Pin, PinOff, Power, RotateCcw, Wrench } from 'lucide-react';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { useWidgetSwitches } from '../../core/toolbox/use-widget-switches';
import { TOOLBOX_WIDGETS } from './widget-catalogue';

/** The toolbox: the widget catalogue with its switches, then every enabled widget in full. */
export function ToolboxPage() {
  const { tx } = useLocale();
  const { widgets, toggleEnabled, togglePinned, resetDefaults } = useWidgetSwitches();
  const enabled = widgets.filter((entry) => entry.enabled);
  const pinned = enabled.filter((entry) => entry.pinnedToSidebar).length;
  return (
    <section aria-label={tx('工具箱', 'Toolbox')} className="min-w-0 space-y-4">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
            <Wrench size={20} className="text-indigo-400" aria-hidden="true" />
            {tx('实用工具箱（模块化组件 · 支持固定到右侧栏）', 'Toolbox (Modular Widgets · Pin to Sidebar)')}
          </h1>
          <p className="mt-0.5 text-xs text-slate-400">
            {tx(
              '按需开启天气、翻译、计算器、二维码、专注倒计时与开发换算组件；任意组件可一键固定到右侧上下文侧栏下方随时使用',
              'Toggle weather, translate, calculator, QR code, focus timer & dev converter widgets; pin any widget to the right Context Sidebar',
            )}
          </p>
        </div>
        <button type="button" onClick={resetDefaults} className={SECONDARY_BUTTON}>
          <RotateCcw size={13} aria-hidden="true" />
          {tx('恢复默认配置', 'Reset Defaults')}
        </button>
      </header>

      <section aria-label={tx('组件管理', 'Widget Catalog')} className="qv-surface-card space-y-3 rounded-xl border border-slate-800 bg-slate-900 p-4">
        <div className="flex flex-wrap items-center justify-between gap-2 text-sm">
          <h2 className="font-semibold text-slate-200">{tx('组件管理（开启/停用 & 固定到右侧上下文侧栏）', 'Widget Catalog (Toggle & Pin to Right Sidebar)')}</h2>
          <span className="text-xs text-slate-400">
            {tx(`已开启 ${enabled.length}/${widgets.length} · 已固定右侧栏 ${pinned} 个`, `${enabled.length}/${widgets.length} enabled · ${pinned} pinned`)}
          </span>
        </div>
        <ul className="grid gap-2 sm:grid-cols-2 xl:grid-cols-3">
          {widgets.map(({ id, enabled: on, pinnedToSidebar }) => {
            const { icon: Icon, accent, name, description } = TOOLBOX_WIDGETS[id];
            const title = tx(name.zh, name.en);
            const pinLabel = pinnedToSidebar ? tx('移出右侧上下文侧栏', 'Unpin from right sidebar') : tx('添加到右侧上下文侧栏', 'Pin to right sidebar');
            const powerLabel = on ? tx('停用该组件', 'Disable widget') : tx('开启该组件', 'Enable widget');
            return (
              <li key={id} aria-label={title} className={`flex items-center gap-2 rounded-lg border border-slate-800 bg-slate-950/60 p-2 ${on ? '' : 'opacity-50'}`}>
                <Icon size={18} className={`shrink-0 ${accent}`} aria-hidden="true" />
                <div className="min-w-0 flex-1">
                  <p className="flex items-center gap-1 text-xs font-medium text-slate-100">
                    {title}
                    {pinnedToSidebar && <span className="rounded bg-indigo-500/20 px-1 text-[10px] text-indigo-300">{tx('右侧栏', 'Pinned')}</span>}
                  </p>
                  <p className="truncate text-[11px] text-slate-500">{tx(description.zh, description.en)}</p>
                </div>
                <button
                  type="button"
                  aria-pressed={pinnedToSidebar}
                  title={pinLabel}
                  aria-label={pinLabel}
                  onClick={() => togglePinned(id)}
                  className={`rounded p-1.5 ${pinnedToSidebar ? 'bg-indigo-500/20 text-indigo-300' : 'text-slate-500 hover:bg-slate-800'}`}
                >
                  <Pin size={13} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  aria-pressed={on}
                  title={powerLabel}
                  aria-label={powerLabel}
                  onClick={() => toggleEnabled(id)}
                  className={`rounded p-1.5 ${on ? 'text-emerald-400' : 'text-slate-500'} hover:bg-slate-800`}
                >
                  <Power size={13} aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ul>
      </section>

      {enabled.length === 0 ? (
        <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
          {tx('当前未开启任何小工具，请在上方组件管理中点击电源按钮开启。', 'No widgets enabled. Toggle any widget above to start using it.')}
        </p>
      ) : (
        <div className="grid gap-4 lg:grid-cols-2">
          {enabled.map(({ id, pinnedToSidebar }) => {
            const { icon: Icon, accent, name, description, View } = TOOLBOX_WIDGETS[id];
            const title = tx(name.zh, name.en);
            return (
              <article key={id} aria-label={title} className="qv-surface-card min-w-0 space-y-3 rounded-xl border border-slate-800 bg-slate-900 p-4">
                <header className="flex items-start gap-2">
                  <Icon size={18} className={`mt-0.5 shrink-0 ${accent}`} aria-hidden="true" />
                  <div className="min-w-0 flex-1">
                    <h2 className="text-sm font-semibold text-slate-100">{title}</h2>
                    <p className="text-[11px] text-slate-500">{tx(description.zh, description.en)}</p>
                  </div>
                  <button type="button" onClick={() => togglePinned(id)} className="inline-flex shrink-0 items-center gap-1 rounded-md border border-slate-700 px-2 py-1 text-[11px] text-slate-300 hover:bg-slate-800">
                    {pinnedToSidebar ? <PinOff size={12} aria-hidden="true" /> : <Pin size={12} aria-hidden="true" />}
                    {pinnedToSidebar ? tx('移出右侧栏', 'Unpin Sidebar') : tx('加到右侧栏', 'Pin to Sidebar')}
                  </button>
                </header>
                <View compact={false} />
              </article>
            );
          })}
        </div>
      )}
    </section>
  );
}
