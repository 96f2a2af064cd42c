import { useCallback, useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { ClipperForm } from '../../core/components/clipper-form';
import { ObsidianInstallBanner } from '../../core/components/obsidian-install-banner';
import type { HealthRecord, Navigate } from '../../core/frame/frame-types';
import { useNarrowViewport } from '../../core/frame/use-narrow-viewport';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { NotePane } from './note-pane';
import { NotesHeader } from './notes-header';
import type { NoteMode, ReindexResult } from './notes-types';
import { useOpenNote } from './use-open-note';
import { useSaveKey } from './use-save-key';
import { useVaultTree } from './use-vault-tree';
import { VaultTree } from './vault-tree';

interface Props {
  refreshSignal?: number;
  selectedDocId?: string | null;
  health?: HealthRecord | null;
  onNavigate?: Navigate;
}

/** The notes section: the managed vault's tree, one note rendered or edited, tags, reindex, clipper. */
export function NotesPage({ refreshSignal, selectedDocId, health, onNavigate }: Props) {
  const { tx } = useLocale();
  const narrow = useNarrowViewport();
  const [notice, setNotice] = useState('');
  const [busy, setBusy] = useState(false);
  const [mode, setMode] = useState<NoteMode>('preview');
  const vault = useVaultTree(refreshSignal, setNotice);
  const { note, open, reread, setBody, setTags, save, discard } = useOpenNote(setNotice);
  const { reload: reloadTree } = vault;

  useEffect(() => {
    if (selectedDocId) void open(selectedDocId);
  }, [selectedDocId, open]);

  useEffect(() => {
    void reread();
  }, [refreshSignal, reread]);

  const whileBusy = useCallback(async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await work();
    } finally {
      setBusy(false);
    }
  }, []);

  const saveNote = () => {
    if (!note || busy) return;
    void whileBusy(async () => {
      if (await save()) await reloadTree();
    });
  };
  useSaveKey(saveNote);

  const reindex = () =>
    void whileBusy(async () => {
      try {
        const result = await api.reindexObsidian<ReindexResult>();
        setNotice(fillPlaceholders(tx('全量重建完成：索引 {indexed} 篇，清理 {removed} 篇', 'Reindexed {indexed} docs, pruned {removed}'), { ...result }));
        await reloadTree();
      } catch (error) {
        setNotice(errorText(error));
      }
    });

  const tree = vault.tree;
  const noticeLines = [tree?.vault_error, notice].filter(Boolean);
  return (
    <section aria-label={tx('Obsidian 笔记', 'Obsidian Notes')} className="min-w-0 space-y-4 overflow-x-hidden">
      <ObsidianInstallBanner health={health ?? null} onConfigure={() => onNavigate?.('settings')} />
      <NotesHeader totalDocs={tree?.total_docs ?? 0} busy={busy} onReindex={reindex} />
      <ClipperForm
        onNotice={setNotice}
        onBusy={setBusy}
        onClipped={(clip) => {
          void reloadTree();
          void open(clip.doc_id, true);
        }}
        refreshSignal={refreshSignal}
        onConfigure={() => onNavigate?.('llm')}
      />
      {noticeLines.length > 0 && (
        <div role="status" className="space-y-1 rounded-lg border border-slate-700 bg-slate-800/60 px-3 py-2 text-sm break-words text-slate-200">
          {noticeLines.map((line, index) => (
            <p key={index}>{line}</p>
          ))}
        </div>
      )}
      {vault.status === 'loading' && <p className="py-6 text-center text-sm text-slate-500">{tx('正在读取笔记目录…', 'Loading the notes folder…')}</p>}
      {tree && !tree.vault_configured && (
        <p className="rounded-xl border border-dashed border-slate-600 p-6 text-center text-sm text-slate-400">
          {tx('尚未配置 Obsidian Vault 路径，请先前往「设置」页填写本地 Vault 绝对路径。', 'Obsidian Vault path not configured. Set it in Settings first.')}
        </p>
      )}
      {tree?.vault_configured && (
        <div className={narrow ? 'space-y-4' : 'grid grid-cols-3 gap-4'}>
          <nav aria-label={tx('笔记目录', 'Notes tree')} className="max-h-[600px] min-w-0 overflow-y-auto rounded-xl border border-slate-800 bg-slate-900">
            {tree.vault_error && tree.tree.length === 0 ? null : (
              <VaultTree nodes={tree.tree} openId={note?.doc.id ?? null} onOpen={(id) => void open(id)} />
            )}
          </nav>
          <div className={narrow ? 'min-w-0' : 'col-span-2 min-w-0'}>
            <NotePane
              note={note}
              mode={mode}
              onMode={setMode}
              narrow={narrow}
              busy={busy}
              onBody={setBody}
              onTags={setTags}
              onSave={saveNote}
              onDiscard={() => void discard()}
            />
          </div>
        </div>
      )}
    </section>
  );
}
