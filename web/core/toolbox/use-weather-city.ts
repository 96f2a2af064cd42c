import { readPreference, writePreference } from '../storage/local-preference';
import { useStoredValue } from './use-stored-value';

export const WEATHER_CITY_KEY = 'quorvell_toolbox_weather_city';
export const CITY_CHANGED_EVENT = 'quorvell:toolbox-city-changed';
const DEFAULT_CITY = '上海';

/** The stored weather city, trimmed; none or blank means Shanghai. */
export function readWeatherCity(): string {
  return readPreference(WEATHER_CITY_KEY)?.trim() || DEFAULT_CITY;
}

/** The weather city shared by every weather widget, and the way to change it. */
export function useWeatherCity() {
  const city = useStoredValue(readWeatherCity, CITY_CHANGED_EVENT);
  const setCity = (next: string) => {
    writePreference(WEATHER_CITY_KEY, next.trim() || DEFAULT_CITY);
    window.dispatchEvent(new Event(CITY_CHANGED_EVENT));
  };
  return { city, setCity };
}
