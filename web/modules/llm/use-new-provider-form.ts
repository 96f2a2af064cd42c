import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { ModelFetchResult } from './llm-types';
import { AFTER_CREATE_VALUES, NEW_PROVIDER_VALUES, providerCreateBody, type NewProviderValues } from './provider-save';
import type { QuickPreset } from './quick-presets';
import type { ProviderPanelState } from './use-provider-panel';

/** The new-provider form; it keeps its values while closed and open again. */
export function useNewProviderForm(panel: ProviderPanelState, onChanged: () => void) {
  const { tx } = useLocale();
  const [open, setOpen] = useState(false);
  const [values, setValues] = useState<NewProviderValues>(NEW_PROVIDER_VALUES);
  const [online, setOnline] = useState<string[]>([]);
  const [fetchError, setFetchError] = useState('');
  const [fetching, setFetching] = useState(false);

  const change = (patch: Partial<NewProviderValues>) => setValues((current) => ({ ...current, ...patch }));

  const applyPreset = (preset: QuickPreset) => {
    change({ ...preset.values, models: [...preset.values.models] });
    setOnline([]);
    setFetchError('');
  };

  const fetchModels = async () => {
    const baseUrl = values.base_url.trim();
    if (!baseUrl) {
      setFetchError(tx('请先填写 Base URL', 'Please enter Base URL first'));
      return;
    }
    setFetching(true);
    setFetchError('');
    try {
      const apiKey = values.api_key.trim();
      const answer = await api.fetchLlmModelsStateless<ModelFetchResult>({
        protocol: values.protocol,
        base_url: baseUrl,
        ...(apiKey ? { api_key: apiKey } : {}),
      });
      const models = answer?.ok ? (answer.models ?? []) : [];
      if (models.length > 0) {
        setOnline(models);
        // A list without the form's default means the default was only a guess: start from the list.
        if (!models.includes(values.default_model)) {
          change({ default_model: models[0]!, models: models.slice(0, 5) });
        }
        panel.setBanner(
          fillPlaceholders(tx('已拉取 {n} 个在线模型，请勾选并选择默认模型', 'Fetched {n} online models. Pick models below.'), {
            n: models.length,
          }),
        );
      } else {
        setFetchError(answer?.error || tx('未能拉取到模型列表', 'No models returned'));
      }
    } catch (error) {
      setFetchError(errorText(error));
    } finally {
      setFetching(false);
    }
  };

  const create = async () => {
    const body = providerCreateBody(values);
    if (!body) return;
    try {
      await api.createLlmProvider(body);
      setOpen(false);
      setValues(AFTER_CREATE_VALUES);
      setOnline([]);
      setFetchError('');
      panel.setBanner(tx('已添加自定义大模型 API', 'Custom LLM API provider added'));
      panel.reload();
      onChanged();
    } catch (error) {
      panel.setBanner(errorText(error));
    }
  };

  return {
    open,
    toggle: () => setOpen((isOpen) => !isOpen),
    close: () => setOpen(false),
    values,
    change,
    applyPreset,
    online,
    fetchError,
    fetching,
    fetchModels: () => void fetchModels(),
    create: () => void create(),
  };
}

export type NewProviderFormState = ReturnType<typeof useNewProviderForm>;
