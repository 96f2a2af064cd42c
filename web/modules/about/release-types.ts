import type { LocalisedText } from './localised-text';

export type DownloadKey = 'macos_arm64' | 'macos_x64' | 'windows_x64' | 'linux_x64';

export interface DownloadEntry {
  available: boolean;
  label: string;
  filename: string;
  size?: string;
  mirror_url?: string;
  url: string;
}

/** The site's record of the newest release. */
export interface ReleaseRecord {
  app_name: string;
  latest_version: string;
  released_at: string;
  website_url: string;
  email: string;
  repo_url: string;
  changelog_url: string;
  summary: LocalisedText;
  downloads: Partial<Record<DownloadKey, DownloadEntry>>;
}

export type ChangeType = 'new' | 'improved' | 'fixed';

export interface ChangelogRelease {
  version: string;
  released_at: string;
  title: LocalisedText;
  items: { type: ChangeType | string; text: LocalisedText }[];
}

export interface ChangelogRecord {
  app_name: string;
  updated_at: string;
  releases: ChangelogRelease[];
}
