import { useLocale } from '../locale/locale-context';

/**
 * The inspector's widget area. The toolbox section owns the widgets and their pins; until it
 * provides any, the area invites the user to pin some there.
 */
export function SidebarWidgets({ onOpenToolbox }: { onOpenToolbox: () => void }) {
  const { tx } = useLocale();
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
    </section>
  );
}
