import { api } from '../api/api';
import { getAuthToken } from '../api/connection-store';
import type { SyncUiPreferences } from './ui-preferences';

/**
 * Shares an interface choice with the user's other devices through the engine. Without a stored
 * token nothing is sent; a failed request is dropped, the local choice stands either way.
 */
export const syncUiPreferences: SyncUiPreferences = (prefs) => {
  if (!getAuthToken()) return;
  api.patchUiPreferences(prefs).catch(() => {});
};
