import { useState } from 'react';
import { useLocale } from '../../../core/locale/locale-context';
import { OutsideLink, SectionTitle } from './profile-bits';
import type { CompanyFacts } from './profile-types';

/** Company facts, the main business and, behind a toggle, the full profile and scope. */
export function CompanySection({ company }: { company: CompanyFacts | null | undefined }) {
  const { tx } = useLocale();
  const [expanded, setExpanded] = useState(false);
  if (!company || !(company.company_name || company.main_business || company.profile || company.business_scope)) return null;
  const facts = [
    { label: tx('公司名称：', 'Company: '), value: company.company_name },
    { label: tx('所属行业：', 'Industry: '), value: company.industry },
    { label: tx('地区：', 'Region: '), value: company.region },
    { label: tx('上市日期：', 'Listed: '), value: company.listing_date },
    { label: tx('董事长：', 'Chairman: '), value: company.chairman },
  ].filter((fact) => fact.value);
  const title = tx('公司基本信息与主营业务', 'Company Profile & Main Business');
  return (
    <section aria-label={title} className="space-y-2 text-sm">
      <SectionTitle>{title}</SectionTitle>
      <dl className="grid grid-cols-1 gap-1 text-slate-300 md:grid-cols-2">
        {facts.map((fact) => (
          <div key={fact.label} className="break-words">
            <dt className="inline text-slate-500">{fact.label}</dt>
            <dd className="inline">{fact.value}</dd>
          </div>
        ))}
        {company.website && (
          <div className="break-words">
            <dt className="inline text-slate-500">{tx('官网：', 'Website: ')}</dt>
            <dd className="inline">
              <OutsideLink url={company.website}>{company.website}</OutsideLink>
            </dd>
          </div>
        )}
      </dl>
      {company.main_business && (
        <div className="rounded-lg bg-slate-950/60 px-3 py-2">
          <p className="text-xs text-slate-500">{tx('主营业务', 'Main Business')}</p>
          <p className="break-words text-slate-200">{company.main_business}</p>
        </div>
      )}
      {(company.profile || company.business_scope) && (
        <>
          <button type="button" aria-expanded={expanded} onClick={() => setExpanded(!expanded)} className="text-xs text-indigo-300 hover:underline">
            {expanded ? tx('收起公司简介与经营范围', 'Hide Full Profile & Scope') : tx('展开公司简介与经营范围', 'Show Full Profile & Scope')}
          </button>
          {expanded && (
            <div className="space-y-2 text-slate-300">
              {company.profile && (
                <div>
                  <p className="text-xs text-slate-500">{tx('公司简介', 'Company Overview')}</p>
                  <p className="break-words whitespace-pre-wrap">{company.profile}</p>
                </div>
              )}
              {company.business_scope && (
                <div>
                  <p className="text-xs text-slate-500">{tx('经营范围', 'Business Scope')}</p>
                  <p className="break-words whitespace-pre-wrap">{company.business_scope}</p>
                </div>
              )}
            </div>
          )}
        </>
      )}
    </section>
  );
}
