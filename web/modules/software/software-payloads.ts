import type { SoftwareItem } from './software-types';

// The bodies the software page sends. A new entry leaves empty texts out; an edit sends them as
// null, which clears them in the engine.

export interface SoftwareForm {
  name: string;
  category: string;
  status: string;
  official_url: string;
  account_identifier: string;
  vault_uri: string;
  billing_cycle: string;
  price_amount: string;
  price_currency: string;
  next_renewal_at: string;
}

export const EMPTY_SOFTWARE: SoftwareForm = {
  name: '',
  category: 'dev',
  status: 'active',
  official_url: '',
  account_identifier: '',
  vault_uri: '',
  billing_cycle: 'free',
  price_amount: '0',
  price_currency: 'CNY',
  next_renewal_at: '',
};

/** What a created entry's form returns to: category, billing and currency stay. */
export const CLEARED_SOFTWARE: Partial<SoftwareForm> = {
  name: '',
  official_url: '',
  account_identifier: '',
  vault_uri: '',
  price_amount: '0',
  next_renewal_at: '',
};

const TEXTS = ['official_url', 'account_identifier', 'vault_uri'] as const;

function price(text: string) {
  const value = Number(text);
  return Number.isFinite(value) ? value : 0;
}

function commonFields(form: SoftwareForm) {
  return {
    name: form.name.trim(),
    category: form.category,
    billing_cycle: form.billing_cycle,
    price_amount: price(form.price_amount),
    price_currency: form.price_currency,
    next_renewal_at: form.next_renewal_at || null,
  };
}

export function newSoftwareBody(form: SoftwareForm) {
  const texts: Record<string, string> = {};
  for (const name of TEXTS) if (form[name].trim()) texts[name] = form[name].trim();
  return { ...commonFields(form), ...texts };
}

export function editedSoftwareBody(form: SoftwareForm) {
  const texts: Record<string, string | null> = {};
  for (const name of TEXTS) texts[name] = form[name].trim() || null;
  return { ...commonFields(form), status: form.status, ...texts };
}

export function formOfSoftware(item: SoftwareItem): SoftwareForm {
  return {
    name: item.name,
    category: item.category,
    status: item.status ?? 'active',
    official_url: item.official_url ?? '',
    account_identifier: item.account_identifier ?? '',
    vault_uri: item.vault_uri ?? '',
    billing_cycle: item.billing_cycle ?? 'free',
    price_amount: String(item.price_amount ?? 0),
    price_currency: item.price_currency ?? 'CNY',
    next_renewal_at: (item.next_renewal_at ?? '').slice(0, 10),
  };
}
