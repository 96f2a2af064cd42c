import { Package } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import { SOFTWARE_CATEGORIES } from './software-types';

/** The title and one filter button per category, the current one highlighted. */
export function SoftwareHeader({ category, onCategory }: { category: string; onCategory: (id: string) => void }) {
  const { tx } = useLocale();
  return (
    <header className="flex flex-wrap items-start justify-between gap-3">
      <div className="min-w-0">
        <h1 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
          <Package size={20} className="text-indigo-400" aria-hidden="true" />
          {tx('常用软件资产库（脱敏账号 · 安装指南 · 续费提醒）', 'Software Catalog (Accounts · Install Guides · Renewals)')}
        </h1>
        <p className="mt-0.5 text-xs text-slate-400">
          {tx(
            '严禁明文密码（内置正则拦截器）；支持在线编辑、自动 7 天续费提醒与派发 Agent 安装',
            'Zero plaintext passwords (regex guard); inline edit, 7-day renewal alerts & Agent install dispatch',
          )}
        </p>
      </div>
      <div role="group" aria-label={tx('分类', 'Category')} className="flex flex-wrap gap-1">
        {SOFTWARE_CATEGORIES.map((choice) => (
          <button
            key={choice.id}
            type="button"
            aria-pressed={category === choice.id}
            onClick={() => onCategory(choice.id)}
            className={`rounded-md px-2.5 py-1 text-xs ${category === choice.id ? 'bg-indigo-600 text-white' : 'border border-slate-700 text-slate-300 hover:bg-slate-800'}`}
          >
            {tx(choice.zh, choice.en)}
          </button>
        ))}
      </div>
    </header>
  );
}
