// The engine records this page reads, as far as it reads them.

/** The engine's settings record; fields the page does not show travel back unchanged on save. */
export interface SettingsRecord {
  obsidian_vault_path: string;
  obsidian_managed_prefix: string;
  bark_url: string;
  tailscale_base_url: string;
  backup_git_enabled: boolean;
  ui_locale?: string;
  ui_theme?: string;
  /** Read-only: where the engine would put a vault; the vault field's placeholder. */
  obsidian_vault_suggested_path?: string;
  [field: string]: unknown;
}

/** The fields of the settings form. */
export type SettingsFormFields = Pick<
  SettingsRecord,
  'obsidian_vault_path' | 'obsidian_managed_prefix' | 'bark_url' | 'tailscale_base_url' | 'backup_git_enabled'
>;

export interface PairingInfo {
  lan_ip?: string | null;
  lan_url?: string | null;
  pairing_url: string;
  pairing_qr_svg: string;
  ios_shortcut_endpoint: string;
  /** Why a phone may not reach the pairing address, when the engine knows it cannot. */
  pairing_note?: string | null;
}

export interface BackupLogEntry {
  id: string;
  status: string;
  backup_type: string;
  detail: string;
  created_at: string;
}

export interface WeChatStatus {
  status?: string;
  has_context_token?: boolean;
  enabled?: boolean;
  desensitized_push?: boolean;
  last_error?: string | null;
  ilink_bot_id?: string | null;
  last_user_msg_at?: string | null;
}

export interface WeChatQr {
  qrcode: string;
  qrcode_svg: string;
}

export interface WeChatPoll {
  scan_status?: string;
  bot_status?: WeChatStatus;
}

export interface WeChatTestResult {
  ok: boolean;
  detail: string;
}
