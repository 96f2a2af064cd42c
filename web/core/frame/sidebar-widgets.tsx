import { PinOff } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import { useWidgetSwitches } from '../toolbox/use-widget-switches';
import { useWidgetTable } from '../toolbox/widget-table';

/**
 * The inspector's widget area: every toolbox widget that is on and pinned, in the toolbox's order,
 * in its compact form; with none, an invitation to pin some in the toolbox.
 */
export function SidebarWidgets({ onOpenToolbox }: { onOpenToolbox: () => void }) {
  const { tx } = useLocale();
  const table = useWidgetTable();
  const { widgets, togglePinned } = useWidgetSwitches();
  const pinned = widgets.filter((entry) => entry.enabled && entry.pinnedToSidebar && table[entry.id]);
  return (
    <section aria-label={tx('快捷小工具', 'Sidebar Widgets')} className="space-y-2">
      <div className="flex items-center justify-between text-xs">
        <h3 className="font-semibold text-slate-300">{tx('快捷小工具', 'Sidebar Widgets')}</h3>
        <button
          type="button"
          onClick={onOpenToolbox}
          title={tx('前往工具箱管理组件', 'Manage widgets in Toolbox')}
          className="text-indigo-400 hover:text-indigo-300"
        >
          {tx('管理', 'Manage')}
        </button>
      </div>
      {pinned.length === 0 ? (
        <button
          type="button"
          onClick={onOpenToolbox}
          className="w-full rounded-xl border border-dashed border-slate-700 p-3 text-left text-xs text-slate-500 hover:border-slate-600 hover:text-slate-300"
        >
          {tx(
            '尚未固定小工具到右侧栏，点击前往「工具箱」添加天气、翻译、计算器等组件。',
            'No widgets pinned yet. Click to pin Weather, Translate, Calculator, etc.',
          )}
        </button>
      ) : (
        pinned.map(({ id }) => {
          const { icon: Icon, accent, name, View } = table[id]!;
          const title = tx(name.zh, name.en);
          const unpin = tx('从右侧栏移除（保留在工具箱）', 'Unpin from sidebar');
          return (
            <article key={id} aria-label={title} className="qv-surface-card space-y-2 rounded-xl border border-slate-800 bg-slate-900 p-3">
              <header className="flex items-center gap-2 text-xs font-semibold text-slate-200">
                <Icon size={14} className={accent} aria-hidden="true" />
                <span className="min-w-0 flex-1 truncate">{title}</span>
                <button type="button" onClick={() => togglePinned(id)} title={unpin} aria-label={unpin} className="rounded p-1 text-slate-500 hover:bg-slate-800 hover:text-slate-200">
                  <PinOff size={12} aria-hidden="true" />
                </button>
              </header>
              <View compact />
            </article>
          );
        })
      )}
    </section>
  );
}
