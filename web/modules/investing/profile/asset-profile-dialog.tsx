import { LoaderCircle, RefreshCw, X } from 'lucide-react';
import { useEffect, useId, useRef, type MouseEvent } from 'react';
import { SECONDARY_BUTTON } from '../../../core/components/field-styles';
import { useEscapeKey } from '../../../core/components/use-escape-key';
import { useLocale } from '../../../core/locale/locale-context';
import type { InvestAsset, LiveQuote } from '../investing-types';
import { CompanySection } from './company-section';
import { deriveQuote } from './derived-quote';
import { QuarterlyTable, RevenueBreakdown, ShareholderTrend } from './financial-sections';
import { ForecastSection } from './forecast-section';
import { SectionTitle } from './profile-bits';
import type { AssetProfile } from './profile-types';
import { QuoteBox } from './quote-box';
import { RelatedNewsSection } from './related-news';
import { useAssetProfile } from './use-asset-profile';

interface Props {
  asset: Pick<InvestAsset, 'id' | 'name' | 'market' | 'symbol' | 'core_thesis'>;
  initialQuote: LiveQuote | null | undefined;
  onClose: () => void;
}

/**
 * Everything gathered about one asset, in a modal over the page. Focus moves in on open and back
 * to where it was on close; Escape closes, and so does the backdrop when both the press and the
 * release land on it (a text selection dragged out of the panel closes nothing).
 */
export function AssetProfileDialog({ asset, initialQuote, onClose }: Props) {
  const { tx } = useLocale();
  const titleId = useId();
  const panel = useRef<HTMLDivElement>(null);
  const pressedOnBackdrop = useRef(false);
  const { profile, loading, refreshing, error, refresh } = useAssetProfile(asset.id);
  const quote = deriveQuote(profile, initialQuote);
  useEscapeKey(onClose);

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    panel.current?.focus();
    return () => before?.focus();
  }, []);

  const onBackdropPress = (event: MouseEvent) => {
    pressedOnBackdrop.current = event.target === event.currentTarget;
  };
  const onBackdropClick = (event: MouseEvent) => {
    if (pressedOnBackdrop.current && event.target === event.currentTarget) onClose();
    pressedOnBackdrop.current = false;
  };

  return (
    <div
      data-testid="profile-backdrop"
      onMouseDown={onBackdropPress}
      onClick={onBackdropClick}
      className="fixed inset-0 z-50 flex items-center justify-center bg-slate-950/80 md:p-4"
    >
      <div
        ref={panel}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className="qv-surface-card flex h-full w-full flex-col overflow-hidden bg-slate-900 outline-none md:h-auto md:max-h-[92vh] md:max-w-5xl md:rounded-2xl md:border md:border-slate-700"
      >
        <DialogHeader asset={asset} profile={profile} currency={quote.currency} titleId={titleId} busy={loading || refreshing} refreshing={refreshing} onRefresh={refresh} onClose={onClose} />
        <div className="min-h-0 flex-1 space-y-5 overflow-y-auto p-4">
          {error && <p role="alert" className="rounded-lg border border-rose-500/40 bg-rose-500/10 px-3 py-2 text-sm text-rose-300 [overflow-wrap:anywhere]">{error}</p>}
          <QuoteBox quote={quote} profile={profile} thesis={asset.core_thesis} />
          {loading ? (
            <p role="status" className="flex items-center gap-2 text-sm text-slate-400">
              <LoaderCircle size={16} aria-hidden="true" className="animate-spin" />
              {tx('正在并行拉取 F10 公司资料、季度财报、股东户数与机构预测...', 'Loading company profile, financials, shareholders & broker targets...')}
            </p>
          ) : (
            profile && <ProfileSections profile={profile} price={quote.price} />
          )}
        </div>
      </div>
    </div>
  );
}

interface HeaderProps {
  asset: Props['asset'];
  profile: AssetProfile | null;
  currency: string;
  titleId: string;
  busy: boolean;
  refreshing: boolean;
  onRefresh: () => void;
  onClose: () => void;
}

function DialogHeader({ asset, profile, currency, titleId, busy, refreshing, onRefresh, onClose }: HeaderProps) {
  const { tx } = useLocale();
  const company = profile?.company;
  const facts = [
    company?.company_name,
    company?.listing_date && `${tx('上市', 'IPO')}: ${company.listing_date}`,
    company?.region,
  ].filter(Boolean);
  return (
    <header className="flex shrink-0 items-start justify-between gap-3 border-b border-slate-800 p-4">
      <div className="min-w-0">
        <div className="flex flex-wrap items-center gap-2">
          <h2 id={titleId} className="text-lg font-bold break-words text-slate-100">
            {asset.name}
          </h2>
          <span className="rounded bg-slate-800 px-1.5 py-0.5 font-mono text-xs text-slate-300">{`${asset.market}:${asset.symbol}`}</span>
          {company?.industry && <span className="rounded bg-indigo-500/15 px-1.5 py-0.5 text-xs text-indigo-300">{company.industry}</span>}
          <span className="rounded bg-slate-800 px-1 py-0.5 text-[10px] text-slate-400">{currency}</span>
        </div>
        {facts.length > 0 && <p className="mt-1 text-xs break-words text-slate-400">{facts.join(' · ')}</p>}
      </div>
      <div className="flex shrink-0 items-center gap-1">
        <button type="button" disabled={busy} onClick={onRefresh} className={SECONDARY_BUTTON}>
          <RefreshCw size={14} aria-hidden="true" className={refreshing ? 'animate-spin' : ''} />
          {tx('刷新', 'Refresh')}
        </button>
        <button type="button" onClick={onClose} aria-label={tx('关闭', 'Close')} className="rounded-md p-1.5 text-slate-400 hover:bg-slate-800 hover:text-slate-100">
          <X size={18} aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}

function ProfileSections({ profile, price }: { profile: AssetProfile; price: number | null }) {
  const { tx } = useLocale();
  const concepts = profile.concepts ?? [];
  return (
    <>
      {concepts.length > 0 && (
        <section aria-label={tx('概念题材', 'Concept Themes')}>
          <SectionTitle>{`${tx('概念题材', 'Concept Themes')} (${concepts.length})`}</SectionTitle>
          <div className="flex flex-wrap gap-1.5">
            {concepts.map((concept) => (
              <span key={concept} className="rounded-full bg-indigo-500/10 px-2 py-0.5 text-xs text-indigo-300">
                #{concept}
              </span>
            ))}
          </div>
        </section>
      )}
      <ForecastSection summary={profile.forecast_summary} forecasts={profile.broker_forecasts ?? []} price={price} />
      <QuarterlyTable quarters={profile.quarterly_financials ?? []} />
      <div className="grid grid-cols-1 gap-5 md:grid-cols-2">
        <ShareholderTrend profile={profile} history={profile.shareholder_history ?? []} />
        <RevenueBreakdown segments={profile.business_segments ?? []} />
      </div>
      <CompanySection company={profile.company} />
      <RelatedNewsSection news={profile.related_news ?? []} />
    </>
  );
}
