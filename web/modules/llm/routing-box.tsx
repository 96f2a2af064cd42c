import { Route } from 'lucide-react';
import { useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { CARD, INPUT } from '../../core/components/field-styles';
import type { FeatureRoute, LlmProvider } from './llm-types';
import { chosenRoute, FOLLOW_DEFAULT, pinnedValue, routeSelection, toggledRoute, type RouteUpdate } from './route-choice';
import type { ProviderPanelState } from './use-provider-panel';

interface Props {
  panel: ProviderPanelState;
  onChanged: () => void;
}

/** Per AI feature: on or off, and which model serves it. */
export function RoutingBox({ panel, onChanged }: Props) {
  const { tx } = useLocale();
  const [savingFeature, setSavingFeature] = useState('');
  const enabledProviders = panel.providers.filter((provider) => provider.is_enabled);

  const send = async (update: RouteUpdate) => {
    setSavingFeature(update.feature);
    try {
      panel.setRoutes(await api.updateLlmFeatureRouting<FeatureRoute[]>([update]));
      onChanged();
    } catch (error) {
      panel.setBanner(errorText(error));
    } finally {
      setSavingFeature('');
    }
  };

  const title = tx('AI 自动赋能模块配置（自由选模型 / 可不开启）', 'AI Module Model Routing & Toggles');
  return (
    <section aria-label={title} className={CARD}>
      <h3 className="flex items-center gap-2 text-sm font-semibold text-slate-100">
        <Route size={16} aria-hidden="true" className="text-indigo-400" />
        {title}
      </h3>
      <p className="mt-1 text-xs text-slate-400">
        {tx('每个场景可独立关闭，或指定任意已启用的大模型', 'Toggle each module independently or bind any enabled model')}
      </p>
      <ul className="mt-3 grid grid-cols-1 gap-3 @2xl:grid-cols-2">
        {panel.routes.map((route) => (
          <RouteCard
            key={route.feature}
            route={route}
            providers={enabledProviders}
            saving={savingFeature === route.feature}
            onSend={(update) => void send(update)}
          />
        ))}
      </ul>
    </section>
  );
}

interface CardProps {
  route: FeatureRoute;
  providers: LlmProvider[];
  saving: boolean;
  onSend: (update: RouteUpdate) => void;
}

function RouteCard({ route, providers, saving, onSend }: CardProps) {
  const { tx } = useLocale();
  const name = tx(route.name_zh, route.name_en);
  const follows =
    route.effective_mode === 'default' && route.effective_model
      ? ` (${route.effective_provider_name ?? ''} · ${route.effective_model})`
      : '';
  return (
    <li
      aria-label={name}
      className={`rounded-lg border border-slate-800 bg-slate-950/40 p-3 ${route.enabled ? '' : 'opacity-55'}`}
    >
      <div className="flex items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="text-sm font-medium text-slate-100">{name}</p>
          <p className="mt-0.5 text-xs text-slate-400">{tx(route.desc_zh, route.desc_en)}</p>
        </div>
        <button
          type="button"
          onClick={() => onSend(toggledRoute(route))}
          disabled={saving}
          aria-pressed={route.enabled}
          aria-label={`${name}: ${route.enabled ? tx('已开启', 'On') : tx('不开启', 'Off')}`}
          className={`shrink-0 rounded-full px-2.5 py-0.5 text-[11px] font-medium disabled:opacity-60 ${
            route.enabled ? 'bg-emerald-500/15 text-emerald-300' : 'bg-slate-700/60 text-slate-400'
          }`}
        >
          {route.enabled ? tx('已开启', 'On') : tx('不开启', 'Off')}
        </button>
      </div>
      <select
        value={routeSelection(route)}
        onChange={(event) => onSend(chosenRoute(route, event.target.value))}
        disabled={!route.enabled || saving}
        aria-label={tx(`${route.name_zh} 使用的模型`, `Model for ${route.name_en}`)}
        className={`${INPUT} mt-2 text-xs`}
      >
        <option value={FOLLOW_DEFAULT}>
          {`${tx('跟随全局默认模型', 'Follow Global Default')}${follows}`}
        </option>
        {providers.map((provider) => (
          <optgroup key={provider.id} label={provider.name}>
            {provider.models.map((model) => (
              <option key={model} value={pinnedValue(provider.id, model)}>
                {`${provider.name} · ${model}`}
              </option>
            ))}
          </optgroup>
        ))}
      </select>
    </li>
  );
}
