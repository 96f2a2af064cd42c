import { Cloud, CloudFog, CloudLightning, CloudRain, CloudSnow, CloudSun, MapPin, RefreshCw, Sun, type LucideIcon } from 'lucide-react';
import { createElement, useCallback, useEffect, useState, type FormEvent } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { FIELD } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { useWeatherCity } from '../../core/toolbox/use-weather-city';

interface Weather {
  city: string;
  country?: string;
  icon: string;
  temperature_c: number;
  apparent_temperature_c: number;
  condition_zh: string;
  condition_en: string;
  humidity_pct: number;
  wind_kmh: number;
  daily: { date: string; icon: string; temp_min: number; temp_max: number }[];
}

const QUICK_CITIES = ['上海', '北京', '深圳', '杭州', '成都', 'Tokyo', 'London'];

const ICONS: Record<string, LucideIcon> = { sun: Sun, 'partly-cloudy': CloudSun, rain: CloudRain, snow: CloudSnow, storm: CloudLightning, fog: CloudFog };

/** The weather of the shared city; a failure keeps the last answer and shows only when there is none. */
function useWeather(city: string) {
  const [weather, setWeather] = useState<Weather | null>(null);
  const [error, setError] = useState('');
  const [refreshing, setRefreshing] = useState(false);
  const settle = useCallback(
    (request: Promise<Weather>) =>
      request.then(
        (answer) => {
          setWeather(answer);
          setError('');
        },
        (failure: unknown) => setError(errorText(failure)),
      ),
    [],
  );
  useEffect(() => {
    void settle(api.getToolboxWeather<Weather>(city));
  }, [city, settle]);
  const refresh = () => {
    setRefreshing(true);
    void settle(api.getToolboxWeather<Weather>(city, true)).finally(() => setRefreshing(false));
  };
  return { weather, error, refreshing, refresh };
}

/** The icon of a condition name; anything unknown is a plain cloud. */
function WeatherIcon({ name, size, className }: { name: string; size: number; className: string }) {
  return createElement(ICONS[name] ?? Cloud, { size, className, 'aria-hidden': true });
}

function CityForm({ onCity }: { onCity: (city: string) => void }) {
  const { tx } = useLocale();
  const [text, setText] = useState('');
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (text.trim()) onCity(text.trim());
  };
  const placeholder = tx('输入城市（如 上海 / Tokyo）', 'City (e.g. Shanghai / Tokyo)');
  return (
    <form onSubmit={submit} className="flex flex-1 gap-1">
      <input autoFocus aria-label={placeholder} placeholder={placeholder} value={text} onChange={(event) => setText(event.target.value)} className={`${FIELD} min-w-0 flex-1 py-1 text-xs`} />
      <button type="submit" className="rounded-md bg-amber-500/20 px-2 text-amber-200 hover:bg-amber-500/30">
        {tx('确定', 'OK')}
      </button>
    </form>
  );
}

/** Live weather and a three-day forecast for the city shared by every weather widget. */
export function WeatherWidget({ compact }: { compact: boolean }) {
  const { tx } = useLocale();
  const { city, setCity } = useWeatherCity();
  const { weather, error, refreshing, refresh } = useWeather(city);
  const [editing, setEditing] = useState(false);
  return (
    <div className="space-y-2 text-xs">
      <div className="flex items-center gap-2">
        {editing ? (
          <CityForm
            onCity={(next) => {
              setCity(next);
              setEditing(false);
            }}
          />
        ) : (
          <button type="button" onClick={() => setEditing(true)} title={tx('点击切换城市', 'Click to change city')} className="flex min-w-0 flex-1 items-center gap-1 text-left text-slate-200">
            <MapPin size={12} className="shrink-0 text-amber-400" aria-hidden="true" />
            <span className="truncate">{weather?.city ?? city}</span>
            {weather?.country && <span className="text-[10px] text-slate-500">{weather.country}</span>}
          </button>
        )}
        <button type="button" onClick={refresh} title={tx('刷新天气', 'Refresh weather')} aria-label={tx('刷新天气', 'Refresh weather')} className="rounded p-1 text-slate-400 hover:bg-slate-800">
          <RefreshCw size={12} className={refreshing ? 'animate-spin' : undefined} aria-hidden="true" />
        </button>
      </div>
      {weather ? (
        <>
          <div className="flex items-center gap-3">
            <WeatherIcon name={weather.icon} size={compact ? 28 : 36} className="shrink-0 text-amber-300" />
            <div className="min-w-0 flex-1">
              <p className="text-xl font-semibold text-slate-100">{Math.round(weather.temperature_c)}°C</p>
              <p className="text-slate-400">
                {tx(weather.condition_zh, weather.condition_en)} · {tx('体感', 'Feels')} {Math.round(weather.apparent_temperature_c)}°
              </p>
            </div>
            <div className="text-right text-slate-400">
              <p>{weather.humidity_pct}%</p>
              <p>{weather.wind_kmh} km/h</p>
            </div>
          </div>
          {weather.daily.length > 0 && (
            <ul className="grid grid-cols-3 gap-1 text-center">
              {weather.daily.slice(0, 3).map((day, index) => {
                return (
                  <li key={day.date} className="rounded-md bg-slate-950/60 py-1">
                    <p className="text-slate-500">{index === 0 ? tx('今天', 'Today') : day.date.slice(5)}</p>
                    <WeatherIcon name={day.icon} size={14} className="mx-auto text-amber-300" />
                    <p className="text-slate-300">
                      {Math.round(day.temp_min)}°/{Math.round(day.temp_max)}°
                    </p>
                  </li>
                );
              })}
            </ul>
          )}
        </>
      ) : error ? (
        <p role="alert" className="text-rose-300">
          {error}
        </p>
      ) : (
        <p className="text-slate-500">{tx('正在加载实时天气...', 'Loading weather...')}</p>
      )}
      {!compact && (
        <div className="flex flex-wrap gap-1">
          {QUICK_CITIES.map((quick) => (
            <button
              key={quick}
              type="button"
              aria-pressed={quick.toLowerCase() === city.toLowerCase()}
              onClick={() => setCity(quick)}
              className={`rounded-md px-2 py-0.5 ${quick.toLowerCase() === city.toLowerCase() ? 'bg-amber-500/20 text-amber-200' : 'bg-slate-800 text-slate-400 hover:bg-slate-700'}`}
            >
              {quick}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
