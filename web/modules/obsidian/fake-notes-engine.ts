// Test support: an in-memory notes vault answering the notes routes over the stubbed fetch.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { NoteDoc, TreeNode, VaultTree } from './notes-types';

type Body = Record<string, unknown>;

export interface FakeVault {
  tree: VaultTree;
  docs: Record<string, NoteDoc>;
  /** Holds the tree answers until it resolves (to see what shows before the first one). */
  treeGate?: Promise<void>;
  /** Holds a clip's answer until it resolves; the clip then adds the note `clipped`. */
  clipGate?: Promise<void>;
  /** A detail the reindex route refuses with (409). */
  reindexRefusal?: string;
}

export const note = (id: string, extra: Partial<NoteDoc> = {}): NoteDoc => ({
  id,
  title: `Note ${id}`,
  rel_path: `Quorvell/${id}.md`,
  doc_type: 'note',
  tags: [],
  body: `Body of ${id}`,
  content_sha256: `${id}-v1`,
  ...extra,
});

/** A tree holding one file node per note, as the engine lists a flat managed folder. */
export const flatTree = (docs: NoteDoc[]): VaultTree => ({
  vault_configured: true,
  total_docs: docs.length,
  tree: docs.map((doc): TreeNode => ({ name: `${doc.id}.md`, path: doc.rel_path, is_dir: false, doc_id: doc.id })),
});

/** The file changed on disk, as an editor elsewhere would change it: a new body and hash. */
export function changeElsewhere(vault: FakeVault, id: string, body: string) {
  const doc = vault.docs[id]!;
  vault.docs[id] = { ...doc, body, content_sha256: `${id}-outside-${body.length}` };
}

const DOCS = '/api/v1/obsidian/docs/';

function saveDoc(vault: FakeVault, id: string, body: Body) {
  const doc = vault.docs[id];
  if (!doc) return jsonResponse({ detail: 'The note does not exist or is gone from the vault.' }, 404);
  if (typeof body.body === 'string' && body.base_sha256 !== doc.content_sha256) {
    return jsonResponse({ detail: 'The note was changed elsewhere since it was opened; reload it before saving.' }, 409);
  }
  const saved = {
    ...doc,
    tags: body.tags as string[],
    body: typeof body.body === 'string' ? body.body : doc.body,
    content_sha256: `${id}-saved-${JSON.stringify(body).length}`,
  };
  vault.docs[id] = saved;
  return jsonResponse(saved);
}

async function answer(vault: FakeVault, request: RecordedRequest): Promise<Response> {
  const path = new URL(request.url, 'http://page.test').pathname;
  const body = (request.body ? JSON.parse(String(request.body)) : {}) as Body;
  if (path === '/api/v1/llm/active-default') return jsonResponse({ configured: false });
  if (path === '/api/v1/llm/feature-routing') return jsonResponse([]);
  if (path === '/api/v1/obsidian/tree') {
    await vault.treeGate;
    return jsonResponse(vault.tree);
  }
  if (path === '/api/v1/clipper') {
    await vault.clipGate;
    const clipped = note('clipped', { rel_path: 'Quorvell/Clippings/clipped.md', title: 'Clipped page' });
    vault.docs.clipped = clipped;
    vault.tree = flatTree(Object.values(vault.docs));
    return jsonResponse({ rel_path: clipped.rel_path, doc_id: clipped.id }, 201);
  }
  if (path === '/api/v1/obsidian/reindex') {
    if (vault.reindexRefusal) return jsonResponse({ detail: vault.reindexRefusal }, 409);
    return jsonResponse({ indexed: Object.keys(vault.docs).length, removed: 1 });
  }
  if (path.startsWith(DOCS)) {
    const id = path.slice(DOCS.length);
    if (request.method === 'PUT') return saveDoc(vault, id, body);
    const doc = vault.docs[id];
    return doc ? jsonResponse(doc) : jsonResponse({ detail: 'The note does not exist or is gone from the vault.' }, 404);
  }
  return jsonResponse({ detail: `no route ${request.method} ${path}` }, 404);
}

/** Installs the fake; returns its state (tests change it between steps) and the recorded requests. */
export function fakeNotesEngine(docs: NoteDoc[], extra: Partial<FakeVault> = {}) {
  const vault: FakeVault = {
    tree: flatTree(docs),
    docs: Object.fromEntries(docs.map((doc) => [doc.id, doc])),
    ...extra,
  };
  const requests = stubFetch((request) => answer(vault, request));
  return { vault, requests };
}

/** The JSON bodies of the saves made, in order. */
export const savesIn = (requests: RecordedRequest[]) =>
  requests.filter((r) => r.method === 'PUT').map((r) => JSON.parse(String(r.body)) as Body);

/** How many times the note `id` was read. */
export const readsOf = (requests: RecordedRequest[], id: string) =>
  requests.filter((r) => r.method === 'GET' && new URL(r.url, 'http://page.test').pathname === `${DOCS}${id}`).length;
