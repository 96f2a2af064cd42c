// The engine's records as the notes page reads them.

/** One entry of the vault tree: a folder with its notes, or a note (with `doc_id` when indexed). */
export interface TreeNode {
  name: string;
  path: string;
  is_dir: boolean;
  doc_count?: number;
  children?: TreeNode[];
  doc_id?: string;
}

/** The managed part of the vault; `vault_error` says why it cannot be read right now. */
export interface VaultTree {
  vault_configured: boolean;
  total_docs: number;
  tree: TreeNode[];
  vault_error?: string;
}

/** A note: its body is the Markdown after the front matter. */
export interface NoteDoc {
  id: string;
  title: string;
  rel_path: string;
  doc_type: string;
  tags: string[];
  body: string;
  /** The hash of the whole file as read, which a body save names as its base. */
  content_sha256?: string;
}

export interface ReindexResult {
  indexed: number;
  removed: number;
}

/** How the open note shows: rendered, source beside rendered, or source alone. */
export type NoteMode = 'preview' | 'split' | 'edit';
