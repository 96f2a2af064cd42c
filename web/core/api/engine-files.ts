import { getApiBase } from './api-base';
import { readEngineResponse, withAuthorization } from './api-request';
import { getAuthToken } from './connection-store';
import { queryString, type QueryValue } from './query-string';

// Engine calls that carry files: binary downloads, multipart uploads and links where no header
// can be attached (the token then travels as the `token` query parameter).

/** GETs a binary body with only the Authorization header; rejects with `failure` plus the status. */
export async function fetchEngineBlob(path: string, failure: string): Promise<Blob> {
  const response = await fetch(`${getApiBase()}${path}`, {
    headers: withAuthorization(new Headers()),
  });
  if (!response.ok) throw new Error(`${failure} (HTTP ${response.status})`);
  return response.blob();
}

/** POSTs a multipart form; the form sets its own content type. Answers like `apiRequest`. */
export async function postEngineForm<T>(path: string, form: FormData): Promise<T> {
  const response = await fetch(`${getApiBase()}${path}`, {
    method: 'POST',
    headers: withAuthorization(new Headers()),
    body: form,
  });
  return readEngineResponse<T>(response);
}

/** An absolute link to an engine path, with the stored token as a query parameter. */
export function engineLink(path: string, query: Record<string, QueryValue>): string {
  const token = getAuthToken();
  return `${getApiBase()}${path}${queryString({ ...query, token: token || undefined })}`;
}
