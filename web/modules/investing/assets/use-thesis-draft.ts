import { useCallback, useState } from 'react';
import { api } from '../../../core/api/api';
import { fillPlaceholders } from '../../../core/locale/translate';
import { useLocale } from '../../../core/locale/locale-context';
import { splitTags } from '../format';
import type { ShowMessage, ThesisSuggestion } from '../investing-types';
import type { Attempt } from '../use-message-line';

export interface DraftRequest {
  market: string;
  symbol: string;
  name: string;
  /** The tag field's text as typed. */
  tags: string;
}

export interface Draft {
  thesis: string;
  /** The suggested tags joined for the tag field, when the field was blank and tags came. */
  tags: string | null;
}

/** Asks the engine for a one-line thesis; `drafting` is set while it runs. */
export function useThesisDraft(attempt: Attempt, show: ShowMessage) {
  const { tx } = useLocale();
  const [drafting, setDrafting] = useState(false);

  const draft = useCallback(
    async ({ market, symbol, name, tags }: DraftRequest): Promise<Draft | null> => {
      const [code, title] = [symbol.trim(), name.trim()];
      if (!code && !title) return null;
      setDrafting(true);
      const answer = await attempt(() =>
        api.suggestInvestThesis<ThesisSuggestion>({
          market,
          symbol: code || title,
          name: title || code,
          sector_tags: splitTags(tags),
        }),
      );
      setDrafting(false);
      if (!answer) return null;
      const suggestion = answer.value;
      const label = title || code;
      const model = suggestion.model_used ? ` (${suggestion.model_used})` : '';
      show(
        suggestion.generated_by_llm
          ? fillPlaceholders(tx('AI{model} 已生成「{label}」核心投资逻辑，可按需微调。', 'AI{model} drafted core thesis for {label}.'), { model, label })
          : fillPlaceholders(
              tx('已按本地投研模板生成「{label}」核心逻辑（配置大模型后可获得更深入分析）。', 'Drafted heuristic core thesis for {label}.'),
              { label },
            ),
      );
      const suggested = Array.isArray(suggestion.suggested_tags) ? suggestion.suggested_tags : [];
      return {
        thesis: suggestion.core_thesis ?? '',
        tags: !tags.trim() && suggested.length > 0 ? suggested.join(', ') : null,
      };
    },
    [attempt, show, tx],
  );

  return { drafting, draft };
}
