import { TrendingUp } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { SectionProps } from '../../core/frame/frame-types';
import { fillPlaceholders } from '../../core/locale/translate';
import { useLocale } from '../../core/locale/locale-context';
import { AssetsTab } from './assets/assets-tab';
import { CatalystsTab } from './catalysts/catalysts-tab';
import type { InvestAsset } from './investing-types';
import { PlansTab } from './plans/plans-tab';
import { AssetProfileDialog } from './profile/asset-profile-dialog';
import { InvestingTabs, type InvestingTab } from './investing-tabs';
import { useInvestingData } from './use-investing-data';
import { useLiveQuotes } from './use-live-quotes';
import { useMessageLine } from './use-message-line';
import { useSending } from './use-sending';

type Props = Pick<SectionProps, 'refreshSignal' | 'onNavigate' | 'onSelectInspect'>;

/** The research desk: the watchlist with live quotes, news catalysts and trade plans. */
export function InvestingPage({ refreshSignal, onNavigate, onSelectInspect }: Props) {
  const { tx } = useLocale();
  const [tab, setTab] = useState<InvestingTab>('assets');
  const [highOnly, setHighOnly] = useState(false);
  const { sending: busy, send: whileBusy } = useSending();
  const [profileAsset, setProfileAsset] = useState<InvestAsset | null>(null);
  const { message, show, attempt } = useMessageLine();
  const data = useInvestingData(refreshSignal, highOnly, show);
  const { quotes, request: requestQuotes } = useLiveQuotes(data.assets.length, show);

  const refreshQuotes = () =>
    whileBusy(async () => {
      const answer = await attempt(() => requestQuotes(true));
      if (!answer?.value) return;
      show(fillPlaceholders(tx('已刷新 {n} 只标的行情并校验预警规则。', 'Refreshed quotes & alerts for {n} assets.'), { n: answer.value.length }));
    });

  const panels: Record<InvestingTab, ReactNode> = {
    assets: (
      <AssetsTab
        assets={data.assets}
        loaded={data.loaded}
        quotes={quotes}
        busy={busy}
        attempt={attempt}
        show={show}
        reload={data.reload}
        onRefreshQuotes={() => void refreshQuotes()}
        onOpenProfile={setProfileAsset}
        onNavigate={onNavigate}
        onSelectInspect={onSelectInspect}
      />
    ),
    catalysts: (
      <CatalystsTab
        events={data.events}
        highOnly={highOnly}
        onHighOnly={setHighOnly}
        busy={busy}
        whileBusy={whileBusy}
        attempt={attempt}
        show={show}
        reload={data.reload}
        refreshSignal={refreshSignal}
        onNavigate={onNavigate}
      />
    ),
    plans: <PlansTab assets={data.assets} plans={data.plans} attempt={attempt} show={show} reload={data.reload} />,
  };

  return (
    <section aria-label={tx('投资助手', 'Investing')} className="@container min-w-0 space-y-4">
      <header className="space-y-3">
        <div>
          <h2 className="flex items-center gap-2 text-lg font-semibold text-slate-100">
            <TrendingUp size={20} aria-hidden="true" className="shrink-0 text-indigo-400" />
            {tx('投资助手（股票 · ETF · 基金 · 黄金 · 期货 · 比特币）', 'Investing Assistant (Equities · ETF · Fund · Gold · Futures · Crypto)')}
          </h2>
          <p className="mt-1 text-xs text-slate-400">
            {tx(
              '支持多品类实时行情、点击股票查看 F10 深度档案与机构预测区间、三源 7×24 快讯 AI 降噪',
              'Multi-asset live quotes, stock F10 deep profile & broker targets, 24/7 AI news filtering',
            )}
          </p>
        </div>
        <InvestingTabs active={tab} onSelect={setTab} />
      </header>
      {message && (
        <p role="status" className="rounded-lg border border-indigo-500/40 bg-indigo-500/10 px-3 py-2 text-sm text-indigo-200 [overflow-wrap:anywhere]">
          {message}
        </p>
      )}
      {(Object.keys(panels) as InvestingTab[]).map((id) => (
        <div key={id} role="tabpanel" id={`investing-panel-${id}`} aria-labelledby={`investing-tab-${id}`} hidden={tab !== id}>
          {panels[id]}
        </div>
      ))}
      {profileAsset && (
        <AssetProfileDialog key={profileAsset.id} asset={profileAsset} initialQuote={quotes[profileAsset.id]} onClose={() => setProfileAsset(null)} />
      )}
    </section>
  );
}
