import { Plus } from 'lucide-react';
import type { FormEvent } from 'react';
import { useLocale } from '../../core/locale/locale-context';
import { CARD, INPUT, LABEL, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { ModelPicker } from './model-picker';
import { ProtocolSelect } from './protocol-select';
import { QUICK_PRESETS } from './quick-presets';
import type { NewProviderFormState } from './use-new-provider-form';

/** Adds a custom provider, from scratch or from a quick preset. */
export function NewProviderForm({ form }: { form: NewProviderFormState }) {
  const { t } = useLocale();
  const { values, change } = form;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    form.create();
  };
  return (
    <form onSubmit={submit} aria-label={t('llm.customTitle')} className={`${CARD} @container space-y-3 border-indigo-500/40`}>
      <div>
        <h3 className="text-sm font-semibold text-slate-100">{t('llm.customTitle')}</h3>
        <p className="mt-0.5 text-xs text-slate-400">{t('llm.customPresetHint')}</p>
      </div>
      <div className="flex flex-wrap gap-1.5">
        {QUICK_PRESETS.map((preset) => (
          <button key={preset.label} type="button" onClick={() => form.applyPreset(preset)} className={SECONDARY_BUTTON}>
            {preset.label}
          </button>
        ))}
      </div>
      <div className="grid grid-cols-1 gap-3 @xl:grid-cols-2">
        <label className="space-y-1">
          <span className={LABEL}>{t('llm.name')}</span>
          <input
            required
            value={values.name}
            onChange={(event) => change({ name: event.target.value })}
            placeholder="e.g. Local Ollama / OpenRouter / OneAPI"
            className={INPUT}
          />
        </label>
        <ProtocolSelect value={values.protocol} onChange={(protocol) => change({ protocol })} />
      </div>
      <label className="block space-y-1">
        <span className={LABEL}>{t('llm.baseUrl')}</span>
        <input
          required
          value={values.base_url}
          onChange={(event) => change({ base_url: event.target.value })}
          placeholder="https://api.example.com/v1"
          className={`${INPUT} font-mono`}
        />
      </label>
      <label className="block space-y-1">
        <span className={LABEL}>{t('llm.apiKey')}</span>
        <input
          type="password"
          value={values.api_key}
          onChange={(event) => change({ api_key: event.target.value })}
          placeholder="sk-xxxxxxxx (local Ollama may leave this empty)"
          autoComplete="off"
          className={`${INPUT} font-mono`}
        />
      </label>
      <ModelPicker
        selectedModels={values.models}
        defaultModel={values.default_model}
        remoteModels={form.online}
        fetching={form.fetching}
        fetchError={form.fetchError}
        onFetch={form.fetchModels}
        onChangeSelected={(models) => change({ models })}
        onChangeDefault={(default_model) => change({ default_model })}
      />
      <div className="flex justify-end gap-2">
        <button type="button" onClick={form.close} className={SECONDARY_BUTTON}>
          {t('llm.cancel')}
        </button>
        <button type="submit" className={PRIMARY_BUTTON}>
          <Plus size={14} aria-hidden="true" />
          {t('llm.create')}
        </button>
      </div>
    </form>
  );
}
