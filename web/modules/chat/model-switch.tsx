import { AlertTriangle } from 'lucide-react';
import { useLocale } from '../../core/locale/locale-context';
import type { ChatProvider } from './chat-types';
import { enabledProviders, modelOptionValue } from './provider-choice';

interface Props {
  providers: ChatProvider[];
  providerId: string;
  model: string;
  onChange: (value: string) => void;
  onConfigure: () => void;
}

/** One option per enabled provider's model; with none enabled, the way to the models page. */
export function ModelSwitch({ providers, providerId, model, onChange, onConfigure }: Props) {
  const { t } = useLocale();
  const enabled = enabledProviders(providers);
  if (enabled.length === 0) {
    return (
      <button
        type="button"
        onClick={onConfigure}
        className="flex min-w-0 items-center gap-1.5 truncate rounded-lg border border-amber-500/50 bg-amber-500/10 px-2.5 py-1 text-xs font-medium text-amber-200 hover:bg-amber-500/20"
      >
        <AlertTriangle size={14} aria-hidden="true" className="shrink-0" />
        <span className="truncate">
          {t('chat.noEnabledModels')} · {t('chat.goConfigLlm')}
        </span>
      </button>
    );
  }
  return (
    <select
      aria-label={t('chat.selectModel')}
      value={modelOptionValue(providerId, model)}
      onChange={(event) => onChange(event.target.value)}
      className="min-w-0 flex-1 truncate rounded-lg border border-slate-700 bg-slate-900 px-2 py-1 text-sm text-slate-200 outline-none focus:border-indigo-500"
    >
      {enabled.map((provider) => (
        <optgroup key={provider.id} label={provider.name}>
          {provider.models.map((name) => (
            <option key={name} value={modelOptionValue(provider.id, name)}>
              {provider.name} · {name}
            </option>
          ))}
        </optgroup>
      ))}
    </select>
  );
}
