import type { Navigate } from '../frame/frame-types';
import { useLocale } from '../locale/locale-context';
import { nonEmptyGroups, type SearchResult } from './search-groups';

interface Props {
  query: string;
  /** Null until the first answer arrives. */
  result: SearchResult | null;
  onChoose: Navigate;
}

/** Search results grouped by kind, each group only when it has entries. */
export function PaletteResults({ query, result, onChoose }: Props) {
  const { tx } = useLocale();
  if (!result) {
    return <p className="px-3 py-4 text-sm text-slate-400">{tx('搜索中...', 'Searching...')}</p>;
  }
  const groups = nonEmptyGroups(result);
  if (groups.length === 0) {
    return (
      <p className="px-3 py-4 text-sm text-slate-400">
        {/* The query is shown as typed, never converted to Traditional characters. */}
        {tx('未找到与 “', 'No results found for "')}
        {query}
        {tx('” 匹配的内容', '"')}
      </p>
    );
  }
  return (
    <>
      {groups.map(({ group, entries }) => {
        const label = tx(group.zh, group.en);
        const Icon = group.icon;
        return (
          <section key={group.key} aria-label={label} className="mb-2">
            <h3 className="flex items-center gap-1 px-2 py-1 text-xs font-semibold text-slate-500">
              <Icon size={12} aria-hidden="true" />
              {label} ({entries.length})
            </h3>
            {entries.map((entry) => (
              <button
                key={entry.id}
                type="button"
                onClick={() =>
                  onChoose(group.opens, group.opensDocument ? { docId: entry.id } : undefined)
                }
                className="block w-full rounded-lg px-3 py-2 text-left hover:bg-slate-800"
              >
                <span className="block truncate text-sm text-slate-100">{entry.title}</span>
                {group.showsSnippet && entry.snippet && (
                  <span className="block truncate text-xs text-slate-500">{entry.snippet}</span>
                )}
              </button>
            ))}
          </section>
        );
      })}
    </>
  );
}
