import { Search } from 'lucide-react';
import { useState } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { CallLogRow } from './call-log-row';
import { FIELD, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { LOG_FEATURE_FILTERS } from './log-filters';
import type { useCallLogs } from './use-call-logs';

interface Props {
  logs: ReturnType<typeof useCallLogs>;
  onOpenChat: (conversationId: string) => void;
}

/** The call log: feature chips, search, status filter, rows and "Load More". */
export function CallLogView({ logs, onOpenChat }: Props) {
  const { tx } = useLocale();
  const [expandedId, setExpandedId] = useState('');
  const searchLabel = tx('搜索标题、模型、输入/输出内容（回车检索）', 'Search title, model, prompt or response (Enter)...');
  return (
    <div className="space-y-3">
      <div role="group" aria-label={tx('功能筛选', 'Feature filter')} className="flex flex-wrap gap-1.5">
        {LOG_FEATURE_FILTERS.map((filter) => (
          <button
            key={filter.id}
            type="button"
            onClick={() => logs.setFeature(filter.id)}
            aria-pressed={logs.feature === filter.id}
            className={`rounded-full px-2.5 py-1 text-xs ${
              logs.feature === filter.id
                ? 'bg-indigo-600 font-medium text-white'
                : 'border border-slate-700 text-slate-300 hover:bg-slate-800'
            }`}
          >
            {tx(filter.zh, filter.en)}
          </button>
        ))}
      </div>
      <div className="flex flex-wrap gap-2">
        <input
          type="search"
          value={logs.search}
          onChange={(event) => logs.setSearch(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') logs.runSearch();
          }}
          placeholder={searchLabel}
          aria-label={searchLabel}
          className={`${FIELD} flex-1 basis-48`}
        />
        <select
          value={logs.status}
          onChange={(event) => logs.setStatus(event.target.value)}
          aria-label={tx('状态', 'Status')}
          className={FIELD}
        >
          <option value="all">{tx('全部状态', 'All Status')}</option>
          <option value="ok">{tx('仅成功', 'Success only')}</option>
          <option value="error">{tx('仅失败', 'Error only')}</option>
        </select>
        <button type="button" onClick={logs.runSearch} className={SECONDARY_BUTTON}>
          <Search size={14} aria-hidden="true" />
          {tx('搜索', 'Search')}
        </button>
      </div>
      {logs.rows.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-500">{tx('暂无符合条件的调用明细记录', 'No matching LLM call records')}</p>
      ) : (
        <ul aria-label={tx('调用明细', 'Call logs')} className="space-y-1.5">
          {logs.rows.map((entry) => (
            <CallLogRow
              key={entry.id}
              entry={entry}
              expanded={expandedId === entry.id}
              onToggle={() => setExpandedId((id) => (id === entry.id ? '' : entry.id))}
              onOpenChat={onOpenChat}
            />
          ))}
        </ul>
      )}
      {logs.rows.length < logs.total && (
        <div className="text-center">
          <button type="button" onClick={logs.loadMore} disabled={logs.loading} className={SECONDARY_BUTTON}>
            {fillPlaceholders(tx('加载更多（已显示 {n} / {total}）', 'Load More ({n} / {total})'), {
              n: logs.rows.length,
              total: logs.total,
            })}
          </button>
        </div>
      )}
    </div>
  );
}
