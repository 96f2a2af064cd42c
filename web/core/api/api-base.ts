import { getLocalEngineUrl, getServerUrl } from './connection-store';
import { isDesktopShell } from './desktop-bridge';

export const LOCAL_ENGINE_URL = 'http://127.0.0.1:18790';

/**
 * Where engine paths are resolved: inside the shell the stored remote URL, else the engine the
 * shell started (its address as the shell reported it, the usual local address until it has);
 * elsewhere the empty string, i.e. the page's own origin (the engine serves the page there).
 */
export function getApiBase(): string {
  if (!isDesktopShell()) return '';
  return getServerUrl() || getLocalEngineUrl() || LOCAL_ENGINE_URL;
}
