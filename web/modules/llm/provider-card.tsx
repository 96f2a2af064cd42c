import { CheckCircle2, ExternalLink, KeyRound, PlugZap, RefreshCw, Star, XCircle } from 'lucide-react';
import { openExternal } from '../../core/api/desktop-bridge';
import { useLocale } from '../../core/locale/locale-context';
import { BADGE_CLASSES } from '../../core/usage/tints';
import { apiKeyPortal } from './api-key-portal';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import type { LlmPreset, LlmProvider, ProviderTestResult } from './llm-types';
import { ProviderEditor } from './provider-editor';
import type { ProviderCardsState } from './use-provider-cards';
import { vendorBadge } from './vendor-badges';

interface Props {
  provider: LlmProvider;
  preset: LlmPreset | undefined;
  cards: ProviderCardsState;
}

/** One provider: its state at a glance, quick actions, its last test and, when open, its editor. */
export function ProviderCard({ provider, preset, cards }: Props) {
  const { t, tx } = useLocale();
  const editing = cards.editorId === provider.id && cards.edit !== null;
  const badge = vendorBadge(provider.vendor);
  const portal = apiKeyPortal(provider, preset);
  const border = provider.is_default
    ? 'border-indigo-500/70'
    : provider.is_enabled
      ? 'border-emerald-500/50'
      : 'border-slate-800';

  return (
    <li aria-label={provider.name} className={`qv-surface-card @container min-w-0 rounded-xl border bg-slate-900 p-4 ${border}`}>
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0 flex-1 space-y-1">
          <p className="flex flex-wrap items-center gap-2">
            <span className="font-semibold break-all text-slate-100">{provider.name}</span>
            <span className={`rounded-md border px-1.5 py-0.5 text-[11px] ${BADGE_CLASSES[badge.tint]}`}>{badge.label}</span>
            {provider.is_default && (
              <span className="inline-flex items-center gap-1 text-[11px] text-indigo-300">
                <Star size={12} aria-hidden="true" className="fill-current" />
                {t('llm.defaultBadge')}
              </span>
            )}
          </p>
          <p className="flex flex-wrap items-center gap-1.5 text-xs text-slate-400">
            <DefaultModelLine provider={provider} editing={editing} cards={cards} />
            <span aria-hidden="true">·</span>
            <span className="inline-flex items-center gap-1">
              <KeyRound size={12} aria-hidden="true" />
              {provider.has_api_key ? (
                <span className="font-mono text-emerald-400">{provider.api_key_masked}</span>
              ) : (
                <span>{t('llm.keyMissing')}</span>
              )}
            </span>
          </p>
        </div>
        <div className="flex shrink-0 gap-2">
          <button
            type="button"
            onClick={() => cards.toggleEnabled(provider)}
            aria-pressed={provider.is_enabled}
            className={`rounded-full px-2.5 py-1 text-[11px] font-medium ${
              provider.is_enabled ? 'bg-emerald-500/15 text-emerald-300' : 'bg-slate-700/60 text-slate-400'
            }`}
          >
            {provider.is_enabled ? t('llm.enabled') : t('llm.disabled')}
          </button>
          <button type="button" onClick={() => cards.toggleEditor(provider)} aria-expanded={editing} className={SECONDARY_BUTTON}>
            {editing ? t('llm.close') : t('llm.configure')}
          </button>
        </div>
      </div>

      <div className="mt-3 flex flex-wrap items-center gap-2">
        <button type="button" onClick={() => cards.test(provider)} disabled={cards.testingId === provider.id} className={SECONDARY_BUTTON}>
          <PlugZap size={14} aria-hidden="true" />
          {cards.testingId === provider.id ? t('llm.testing') : t('llm.testConn')}
        </button>
        <button
          type="button"
          onClick={() => cards.fetchModels(provider)}
          disabled={cards.fetchingId === provider.id}
          className={SECONDARY_BUTTON}
        >
          <RefreshCw size={14} aria-hidden="true" className={cards.fetchingId === provider.id ? 'animate-spin' : ''} />
          {cards.fetchingId === provider.id ? t('llm.fetching') : tx('拉取选模型', 'Pick Models')}
        </button>
        {portal && (
          <button type="button" onClick={() => void openExternal(portal.url)} title={portal.url} className={SECONDARY_BUTTON}>
            <ExternalLink size={14} aria-hidden="true" />
            {portal.official ? tx('前往官网开通', 'Get API Key') : tx('打开服务页', 'Open Endpoint')}
          </button>
        )}
        {provider.is_enabled && !provider.is_default && (
          <button type="button" onClick={() => cards.setDefault(provider)} className={SECONDARY_BUTTON}>
            <Star size={14} aria-hidden="true" />
            {t('llm.setDefault')}
          </button>
        )}
        <span className="ml-auto text-xs text-slate-500">
          {provider.models.length} {tx('个模型', 'models')}
        </span>
      </div>
      <TestResultLine result={cards.testResults[provider.id]} />
      {editing && <ProviderEditor provider={provider} preset={preset} portal={portal} cards={cards} />}
    </li>
  );
}

function DefaultModelLine({ provider, editing, cards }: { provider: LlmProvider; editing: boolean; cards: ProviderCardsState }) {
  const { tx } = useLocale();
  if (editing || provider.models.length <= 1) {
    return <span className="font-mono break-all text-slate-300">{provider.default_model}</span>;
  }
  const title = tx('快速切换默认模型', 'Quickly switch default model');
  return (
    <select
      value={provider.default_model}
      onChange={(event) => cards.switchDefaultModel(provider, event.target.value)}
      title={title}
      aria-label={title}
      className="max-w-[14rem] rounded border border-slate-700 bg-slate-950 px-1.5 py-0.5 font-mono text-xs text-slate-200"
    >
      {provider.models.map((model) => (
        <option key={model} value={model}>
          {model}
        </option>
      ))}
    </select>
  );
}

function TestResultLine({ result }: { result: ProviderTestResult | undefined }) {
  if (!result) return null;
  if (result.ok) {
    return (
      <p role="status" className="mt-2 flex items-start gap-1.5 text-xs break-words text-emerald-400">
        <CheckCircle2 size={14} aria-hidden="true" className="mt-px shrink-0" />
        <span className="min-w-0">
          {result.model} · {result.latency_ms}ms · {result.reply_preview ?? ''}
        </span>
      </p>
    );
  }
  return (
    <p role="alert" className="mt-2 flex items-start gap-1.5 text-xs break-words text-rose-400">
      <XCircle size={14} aria-hidden="true" className="mt-px shrink-0" />
      <span className="min-w-0">{result.error}</span>
    </p>
  );
}
