import type { LocalisedText } from './localised-text';
import { bareVersion } from './version-order';
import type { ChangelogRecord, ChangelogRelease, DownloadEntry, DownloadKey, ReleaseRecord } from './release-types';

// Fetched records come from outside: each field is taken only in the shape the page expects, so a
// wrong type shows as empty instead of breaking the page.

type Fields = Record<string, unknown>;

function isFields(value: unknown): value is Fields {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function localised(value: unknown): LocalisedText {
  return typeof value === 'string' || isFields(value) ? (value as LocalisedText) : '';
}

const DOWNLOAD_KEYS: DownloadKey[] = ['macos_arm64', 'macos_x64', 'windows_x64', 'linux_x64'];

function download(value: unknown): DownloadEntry | undefined {
  if (!isFields(value)) return undefined;
  return {
    available: value.available === true,
    label: text(value.label),
    filename: text(value.filename),
    size: text(value.size) || undefined,
    mirror_url: text(value.mirror_url) || undefined,
    url: text(value.url),
  };
}

/** The release record when it names a latest version, else null. */
export function acceptRelease(raw: unknown): ReleaseRecord | null {
  if (!isFields(raw) || typeof raw.latest_version !== 'string' || raw.latest_version.trim() === '') return null;
  const downloads = isFields(raw.downloads) ? raw.downloads : {};
  return {
    app_name: text(raw.app_name),
    latest_version: bareVersion(raw.latest_version),
    released_at: text(raw.released_at),
    website_url: text(raw.website_url),
    email: text(raw.email),
    repo_url: text(raw.repo_url),
    changelog_url: text(raw.changelog_url),
    summary: localised(raw.summary),
    downloads: Object.fromEntries(DOWNLOAD_KEYS.map((key) => [key, download(downloads[key])]).filter(([, entry]) => entry)),
  };
}

function release(value: unknown): ChangelogRelease | null {
  if (!isFields(value)) return null;
  const items = Array.isArray(value.items) ? value.items.filter(isFields) : [];
  return {
    version: bareVersion(text(value.version)),
    released_at: text(value.released_at),
    title: localised(value.title),
    items: items.map((item) => ({ type: text(item.type), text: localised(item.text) })),
  };
}

/** The changelog when it lists at least one release, else null. */
export function acceptChangelog(raw: unknown): ChangelogRecord | null {
  if (!isFields(raw) || !Array.isArray(raw.releases)) return null;
  const releases = raw.releases.map(release).filter((entry): entry is ChangelogRelease => entry !== null);
  if (releases.length === 0) return null;
  return { app_name: text(raw.app_name), updated_at: text(raw.updated_at), releases };
}
