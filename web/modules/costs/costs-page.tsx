import { useState } from 'react';
import { ErrorBanner } from '../../core/components/error-banner';
import { useLocale } from '../../core/locale/locale-context';
import type { DisplayCurrency } from './cost-money';
import { CostEntryForm } from './cost-entry-form';
import { CostList } from './cost-list';
import { CostsHeader } from './costs-header';
import { RenewalsPanel, SummaryCards } from './summary-cards';
import { useCosts } from './use-costs';

/** The costs ledger: totals in a chosen currency, soon-renewing subscriptions, and the entries. */
export function CostsPage({ refreshSignal }: { refreshSignal?: number }) {
  const { tx } = useLocale();
  const costs = useCosts(refreshSignal);
  const [formCurrency, setFormCurrency] = useState<DisplayCurrency>(costs.display);

  const choose = (code: DisplayCurrency) => {
    costs.choose(code);
    setFormCurrency(code);
  };

  return (
    <section aria-label={tx('成本账本', 'Costs')} className="min-w-0 space-y-4">
      <CostsHeader display={costs.display} onChoose={choose} />
      <ErrorBanner message={costs.error} />
      <SummaryCards summary={costs.summary} display={costs.display} />
      <RenewalsPanel summary={costs.summary} />
      <CostEntryForm currency={formCurrency} onCurrency={setFormCurrency} onRecord={costs.record} />
      <CostList entries={costs.entries} loaded={costs.loaded} display={costs.display} onDelete={(id) => void costs.remove(id)} />
    </section>
  );
}
