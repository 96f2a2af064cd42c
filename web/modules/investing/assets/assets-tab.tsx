import { useState } from 'react';
import { api } from '../../../core/api/api';
import type { SectionProps } from '../../../core/frame/frame-types';
import { fillPlaceholders } from '../../../core/locale/translate';
import { useLocale } from '../../../core/locale/locale-context';
import type { InvestAsset, NoteAnswer, QuoteMap, ShowMessage } from '../investing-types';
import { GROUPS, type Preset } from '../markets';
import { wentThrough, type Attempt } from '../use-message-line';
import { AddAssetForm } from './add-asset-form';
import { AssetCard } from './asset-card';
import { AssetEditor, type AssetChanges } from './asset-editor';
import { MarketChips } from './market-chips';
import { QuickAddBar } from './quick-add-bar';

interface Props extends Pick<SectionProps, 'onNavigate' | 'onSelectInspect'> {
  assets: InvestAsset[];
  loaded: boolean;
  quotes: QuoteMap;
  busy: boolean;
  attempt: Attempt;
  show: ShowMessage;
  reload: () => Promise<void>;
  onRefreshQuotes: () => void;
  onOpenProfile: (asset: InvestAsset) => void;
}

/** The watchlist: quick add, the add form, the market filter and the cards by group. */
export function AssetsTab(props: Props) {
  const { assets, loaded, quotes, busy, attempt, show, reload, onRefreshQuotes, onOpenProfile, onNavigate, onSelectInspect } = props;
  const { tx } = useLocale();
  const [marketFilter, setMarketFilter] = useState('all');
  const [editingId, setEditingId] = useState<string | null>(null);
  const shown = assets.filter((asset) => marketFilter === 'all' || asset.market === marketFilter);

  const quickAdd = async (preset: Preset) => {
    show('');
    const name = tx(preset.name.zh, preset.name.en);
    const added = await attempt(() =>
      api.createInvestAsset({ market: preset.market, symbol: preset.symbol, name, group_type: preset.group, sector_tags: preset.tags }),
    );
    if (!added) return;
    show(fillPlaceholders(tx('已快捷加入 {name} ({market}:{symbol})', 'Added {name} ({market}:{symbol})'), { name, market: preset.market, symbol: preset.symbol }));
    await reload();
  };
  const save = async (asset: InvestAsset, changes: AssetChanges) => {
    if (!(await attempt(() => api.updateInvestAsset(asset.id, changes)))) return;
    setEditingId(null);
    show(tx('标的档案已更新。', 'Asset updated.'));
    await reload();
  };
  const note = async (asset: InvestAsset) => {
    if (asset.obsidian_note_id) {
      onNavigate?.('obsidian', { docId: asset.obsidian_note_id });
      return;
    }
    const made = await attempt(() => api.createAssetNote<NoteAnswer>(asset.id));
    if (!made) return;
    show(fillPlaceholders(tx('已创建投研档案：{rel_path}', 'Research note created: {rel_path}'), { rel_path: made.value.rel_path }));
    await reload();
  };
  const remove = async (asset: InvestAsset) => {
    if (await wentThrough(() => api.deleteInvestAsset(asset.id))) await reload();
  };
  const open = (asset: InvestAsset) => {
    onOpenProfile(asset);
    onSelectInspect?.({
      title: `${asset.name} (${asset.market}:${asset.symbol})`,
      body: asset.core_thesis || tx('暂无核心投资逻辑', 'No core thesis yet'),
    });
  };

  return (
    <div className="space-y-4">
      <QuickAddBar busy={busy} onQuickAdd={(preset) => void quickAdd(preset)} onRefreshQuotes={onRefreshQuotes} />
      <AddAssetForm attempt={attempt} show={show} onAdded={reload} />
      <MarketChips assets={assets} selected={marketFilter} onSelect={setMarketFilter} />
      {loaded && assets.length === 0 && (
        <p className="rounded-xl border border-dashed border-slate-700 p-8 text-center text-sm text-slate-500">
          {tx(
            '自选池为空，添加 A股/港股/美股标的与产业链标签后，AI 将自动针对持仓过滤热点催化',
            'Watchlist is empty. Add CN-A / HK / US assets and tags for AI catalyst filtering.',
          )}
        </p>
      )}
      {GROUPS.map((group) => {
        const members = shown.filter((asset) => asset.group_type === group.id);
        if (members.length === 0) return null;
        const heading = `${tx(group.zh, group.en)} (${members.length})`;
        return (
          <section key={group.id} aria-label={heading} className="space-y-2">
            <h3 className="text-sm font-semibold text-slate-300">{heading}</h3>
            <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
              {members.map((asset) =>
                editingId === asset.id ? (
                  <AssetEditor
                    key={asset.id}
                    asset={asset}
                    attempt={attempt}
                    show={show}
                    onSave={(changes) => void save(asset, changes)}
                    onCancel={() => setEditingId(null)}
                  />
                ) : (
                  <AssetCard
                    key={asset.id}
                    asset={asset}
                    quote={quotes[asset.id]}
                    onOpen={() => open(asset)}
                    onProfile={() => onOpenProfile(asset)}
                    onNote={() => void note(asset)}
                    onEdit={() => setEditingId(asset.id)}
                    onDelete={() => void remove(asset)}
                  />
                ),
              )}
            </div>
          </section>
        );
      })}
    </div>
  );
}
