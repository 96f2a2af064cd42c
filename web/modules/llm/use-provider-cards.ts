import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import type { LlmProvider, ModelFetchResult, ProviderTestResult } from './llm-types';
import { editValuesFrom, providerUpdateBody, type ProviderEditValues } from './provider-save';
import type { ProviderPanelState } from './use-provider-panel';

/**
 * The provider cards' state and actions: one open editor, and per provider its last test result,
 * its online models and its fetch error, kept while the page is shown.
 */
export function useProviderCards(panel: ProviderPanelState, onChanged: () => void) {
  const { tx } = useLocale();
  const [editorId, setEditorId] = useState('');
  const [edit, setEdit] = useState<ProviderEditValues | null>(null);
  const [showKey, setShowKey] = useState(false);
  const [testResults, setTestResults] = useState<Record<string, ProviderTestResult>>({});
  const [onlineModels, setOnlineModels] = useState<Record<string, string[]>>({});
  const [fetchErrors, setFetchErrors] = useState<Record<string, string>>({});
  const [testingId, setTestingId] = useState('');
  const [fetchingId, setFetchingId] = useState('');

  const changed = () => {
    panel.reload();
    onChanged();
  };
  const openEditor = (provider: LlmProvider) => {
    setEditorId(provider.id);
    setEdit(editValuesFrom(provider));
    setShowKey(false);
  };
  const closeEditor = () => {
    setEditorId('');
    setEdit(null);
  };
  const toggleEditor = (provider: LlmProvider) =>
    editorId === provider.id ? closeEditor() : openEditor(provider);

  /** Runs a quick action; success reloads, failure shows in the banner. */
  const quick = async (action: () => Promise<unknown>, success?: string) => {
    try {
      await action();
      if (success) panel.setBanner(success);
      changed();
    } catch (error) {
      panel.setBanner(errorText(error));
    }
  };

  const test = async (provider: LlmProvider) => {
    setTestingId(provider.id);
    const model = editorId === provider.id && edit ? edit.default_model.trim() : undefined;
    let result: ProviderTestResult;
    try {
      result = await api.testLlmProvider<ProviderTestResult>(provider.id, model);
    } catch (error) {
      result = { ok: false, model: provider.default_model, latency_ms: 0, reply_preview: null, error: errorText(error) };
    }
    setTestResults((all) => ({ ...all, [provider.id]: result }));
    setTestingId('');
    // A test sets or clears the model's cooldown, which the failover order shows.
    panel.reload();
  };

  const fetchModels = async (provider: LlmProvider) => {
    const openEdit = editorId === provider.id ? edit : null;
    if (!openEdit) openEditor(provider);
    setFetchingId(provider.id);
    setFetchErrors((all) => ({ ...all, [provider.id]: '' }));
    const overrides = openEdit
      ? {
          protocol: openEdit.protocol,
          ...(openEdit.base_url.trim() ? { base_url: openEdit.base_url.trim() } : {}),
          ...(openEdit.api_key.trim() ? { api_key: openEdit.api_key.trim() } : {}),
        }
      : undefined;
    let failure = '';
    try {
      const answer = await api.fetchLlmModels<ModelFetchResult>(provider.id, overrides);
      const models = answer?.ok ? (answer.models ?? []) : [];
      if (models.length > 0) {
        setOnlineModels((all) => ({ ...all, [provider.id]: models }));
        panel.setBanner(
          fillPlaceholders(
            tx(
              '已从 {name} 拉取 {n} 个在线模型，请在下方勾选需要的模型并指定默认模型',
              'Fetched {n} models from {name}. Pick your desired models below.',
            ),
            { name: provider.name, n: models.length },
          ),
        );
      } else {
        failure = answer?.error || tx('接口未返回可用模型列表', 'Endpoint returned no models');
      }
    } catch (error) {
      failure = errorText(error);
    }
    if (failure) setFetchErrors((all) => ({ ...all, [provider.id]: failure }));
    setFetchingId('');
  };

  const save = async (provider: LlmProvider) => {
    if (!edit) return;
    const body = providerUpdateBody(provider, edit);
    try {
      await api.updateLlmProvider(provider.id, body);
      panel.setBanner(
        fillPlaceholders(tx('已保存 {name} 配置（默认模型：{default}）', 'Saved {name} (default: {default})'), {
          name: edit.name,
          default: body.default_model,
        }),
      );
      closeEditor();
      changed();
    } catch (error) {
      panel.setBanner(errorText(error));
    }
  };

  const remove = (provider: LlmProvider) =>
    quick(async () => {
      await api.deleteLlmProvider(provider.id);
      if (editorId === provider.id) closeEditor();
    });

  const switchDefaultModel = (provider: LlmProvider, model: string) => {
    if (model === provider.default_model) return;
    void quick(
      () => api.updateLlmProvider(provider.id, { default_model: model }),
      fillPlaceholders(tx('已切换 {name} 默认模型为 {model}', 'Switched {name} default model to {model}'), {
        name: provider.name,
        model,
      }),
    );
  };

  return {
    editorId,
    edit,
    setEdit,
    showKey,
    setShowKey,
    testResults,
    onlineModels,
    fetchErrors,
    testingId,
    fetchingId,
    toggleEditor,
    test: (provider: LlmProvider) => void test(provider),
    fetchModels: (provider: LlmProvider) => void fetchModels(provider),
    save: (provider: LlmProvider) => void save(provider),
    remove: (provider: LlmProvider) => void remove(provider),
    toggleEnabled: (provider: LlmProvider) =>
      void quick(() => api.updateLlmProvider(provider.id, { is_enabled: !provider.is_enabled })),
    setDefault: (provider: LlmProvider) =>
      void quick(() => api.updateLlmProvider(provider.id, { is_default: true, is_enabled: true })),
    switchDefaultModel,
  };
}

export type ProviderCardsState = ReturnType<typeof useProviderCards>;
