import { Eye, EyeOff, Save, Trash2 } from 'lucide-react';
import type { FormEvent } from 'react';
import { openExternal } from '../../core/api/desktop-bridge';
import { useLocale } from '../../core/locale/locale-context';
import type { KeyPortal } from './api-key-portal';
import { INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import type { LlmPreset, LlmProvider } from './llm-types';
import { ModelPicker } from './model-picker';
import { ProtocolSelect } from './protocol-select';
import type { ProviderEditValues } from './provider-save';
import type { ProviderCardsState } from './use-provider-cards';

interface Props {
  provider: LlmProvider;
  preset: LlmPreset | undefined;
  portal: KeyPortal | null;
  cards: ProviderCardsState;
}

/** Edits one provider's endpoint, key, models, limits and switches; saved as one change. */
export function ProviderEditor({ provider, preset, portal, cards }: Props) {
  const { t, tx } = useLocale();
  const values = cards.edit;
  if (!values) return null;
  const change = (patch: Partial<ProviderEditValues>) =>
    cards.setEdit((current) => (current ? { ...current, ...patch } : current));
  const submit = (event: FormEvent) => {
    event.preventDefault();
    cards.save(provider);
  };
  const keyPlaceholder =
    provider.api_key_masked || preset?.api_key_placeholder || 'sk-...';

  return (
    <form onSubmit={submit} aria-label={`${provider.name} ${t('llm.configure')}`} className="mt-4 space-y-3 border-t border-slate-800 pt-4">
      <div className="grid grid-cols-1 gap-3 @xl:grid-cols-2">
        <label className="space-y-1">
          <span className={LABEL}>{t('llm.name')}</span>
          <input value={values.name} onChange={(event) => change({ name: event.target.value })} className={INPUT} />
        </label>
        <ProtocolSelect value={values.protocol} onChange={(protocol) => change({ protocol })} />
      </div>
      <label className="block space-y-1">
        <span className={LABEL}>{t('llm.baseUrl')}</span>
        <input
          value={values.base_url}
          onChange={(event) => change({ base_url: event.target.value })}
          className={`${INPUT} font-mono`}
        />
      </label>
      <div className="space-y-1">
        <div className="flex flex-wrap items-center justify-between gap-2">
          <label htmlFor={`api-key-${provider.id}`} className={LABEL}>
            {t('llm.apiKey')}
          </label>
          <div className="flex flex-wrap items-center gap-3 text-xs">
            {portal && (
              <button
                type="button"
                onClick={() => void openExternal(portal.url)}
                title={portal.url}
                className="text-indigo-300 hover:underline"
              >
                {portal.official
                  ? tx('前往官网申请 API Key', 'Get API Key on Official Site')
                  : tx('打开服务端点', 'Open Endpoint')}
              </button>
            )}
            {provider.has_api_key && (
              <label className="flex items-center gap-1.5 text-slate-300">
                <input
                  type="checkbox"
                  checked={values.clear_api_key}
                  onChange={(event) => change({ clear_api_key: event.target.checked })}
                />
                {t('llm.clearKey')}
              </label>
            )}
          </div>
        </div>
        <div className="flex gap-2">
          <input
            id={`api-key-${provider.id}`}
            type={cards.showKey ? 'text' : 'password'}
            value={values.api_key}
            // A key being typed replaces the stored one, so it cannot also be cleared.
            onChange={(event) => change({ api_key: event.target.value, clear_api_key: false })}
            placeholder={keyPlaceholder}
            autoComplete="off"
            className={`${INPUT} font-mono`}
          />
          <button
            type="button"
            onClick={() => cards.setShowKey(!cards.showKey)}
            aria-label="Toggle API key visibility"
            aria-pressed={cards.showKey}
            className={SECONDARY_BUTTON}
          >
            {cards.showKey ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
          </button>
        </div>
      </div>
      <ModelPicker
        selectedModels={values.models}
        defaultModel={values.default_model}
        remoteModels={cards.onlineModels[provider.id] ?? []}
        fetching={cards.fetchingId === provider.id}
        fetchError={cards.fetchErrors[provider.id] ?? ''}
        onFetch={() => cards.fetchModels(provider)}
        onChangeSelected={(models) => change({ models })}
        onChangeDefault={(default_model) => change({ default_model })}
      />
      <div className="grid grid-cols-1 gap-3 @xl:grid-cols-2">
        <label className="space-y-1">
          <span className={LABEL}>{tx('单厂商月度 Token 额度（选填）', 'Provider Monthly Token Quota (opt)')}</span>
          <input
            type="number"
            step={10000}
            value={values.quota_monthly_tokens}
            onChange={(event) => change({ quota_monthly_tokens: event.target.value })}
            placeholder={tx('留空表示不限，如 5000000', '0 / blank = unlimited')}
            className={INPUT}
          />
        </label>
        <label className="space-y-1">
          <span className={LABEL}>{tx('单厂商月度预算 USD（选填）', 'Provider Monthly Budget USD (opt)')}</span>
          <input
            type="number"
            step={1}
            value={values.quota_monthly_usd}
            onChange={(event) => change({ quota_monthly_usd: event.target.value })}
            placeholder={tx('留空表示不限，如 20', '0 / blank = unlimited')}
            className={INPUT}
          />
        </label>
      </div>
      <div className="flex flex-wrap items-center gap-4">
        <label className="flex items-center gap-1.5 text-sm text-slate-200">
          <input type="checkbox" checked={values.is_enabled} onChange={(event) => change({ is_enabled: event.target.checked })} />
          {t('llm.enabled')}
        </label>
        <label className="flex items-center gap-1.5 text-sm text-slate-200">
          <input type="checkbox" checked={values.is_default} onChange={(event) => change({ is_default: event.target.checked })} />
          {t('llm.setDefault')}
        </label>
        <div className="ml-auto flex gap-2">
          {provider.vendor === 'custom' && (
            <button
              type="button"
              onClick={() => cards.remove(provider)}
              className="inline-flex items-center gap-1.5 rounded-lg border border-rose-500/50 px-3 py-1.5 text-xs text-rose-300 hover:bg-rose-500/10"
            >
              <Trash2 size={14} aria-hidden="true" />
              {t('llm.delete')}
            </button>
          )}
          <button type="submit" className={PRIMARY_BUTTON}>
            <Save size={14} aria-hidden="true" />
            {t('llm.save')}
          </button>
        </div>
      </div>
    </form>
  );
}
