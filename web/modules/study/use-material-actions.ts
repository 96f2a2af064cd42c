import { useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { pendingCount } from './study-rules';
import type { StudyMaterial } from './study-types';
import type { StudyData } from './use-study-data';

export interface BatchProgress {
  done: number;
  total: number;
  remaining: number;
}

interface BatchAnswer {
  processed: number;
  succeeded: number;
  empty_scanned: number;
  failed: number;
  remaining_pending: number;
}

interface ScanAnswer {
  scanned: number;
  added: number;
  updated: number;
  removed: number;
  pending_count: number;
}

const ALL_CHUNK = 3;
const NEXT_BATCH = 5;

const chunksOf = <T,>(items: T[], size: number) =>
  Array.from({ length: Math.ceil(items.length / size) }, (_, i) => items.slice(i * size, i * size + size));

/** The materials tab's engine work: indexing, batch and single parsing, uploads and removal. */
export function useMaterialActions(data: StudyData, subjectFilter: string) {
  const { tx } = useLocale();
  const [indexing, setIndexing] = useState(false);
  const [batchRunning, setBatchRunning] = useState(false);
  const [progress, setProgress] = useState<BatchProgress | null>(null);
  const [parsingId, setParsingId] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const stopRequested = useRef(false);
  const profileId = data.activeProfile?.id;
  const subject = subjectFilter === 'all' ? undefined : subjectFilter;

  const fastIndex = async () => {
    setIndexing(true);
    const scan = await data.attempt(() => api.scanStudyMaterials<ScanAnswer>(profileId, { index_only: true, parse_limit: 0 }));
    setIndexing(false);
    if (!scan) return;
    data.setNotice(
      fillPlaceholders(
        tx(
          '极速索引完成：共发现 {scanned} 份资料（新增 {added}，更新 {updated}，移除 {removed}）。待解析 {pending_count} 份，可分批解析或勾选指定文件解析。',
          'Fast index done: {scanned} files (+{added}, ~{updated}, -{removed}), {pending_count} pending parse.',
        ),
        { ...scan.value },
      ),
    );
    await data.reloadActive();
  };

  interface BatchRun {
    start: BatchProgress;
    /** The next request, or null when all are sent. */
    next: () => object | null;
    progressAfter: (answer: BatchAnswer, done: number) => BatchProgress;
    /** True when an answer shows nothing is left to do. */
    finished: (answer: BatchAnswer) => boolean;
  }

  /** Runs batches one after another; stops on a failure, a Pause or when `run` says so. */
  const runBatches = async ({ start, next, progressAfter, finished }: BatchRun) => {
    stopRequested.current = false;
    setBatchRunning(true);
    setProgress(start);
    let done = 0;
    let succeeded = 0;
    let failed = false;
    for (let request = next(); request; request = stopRequested.current ? null : next()) {
      const body = request;
      const answer = await data.attempt(() => api.parseStudyMaterialsBatch<BatchAnswer>(body));
      if (!answer) {
        failed = true;
        break;
      }
      done += answer.value.processed;
      succeeded += answer.value.succeeded;
      setProgress(progressAfter(answer.value, done));
      await data.reloadActive();
      if (finished(answer.value)) break;
    }
    setBatchRunning(false);
    setProgress(null);
    return { done, succeeded, failed, stopped: stopRequested.current };
  };

  const parseNextBatch = async () => {
    const pending = pendingCount(data.materials, subjectFilter);
    stopRequested.current = false;
    setBatchRunning(true);
    setProgress({ done: 0, total: Math.min(NEXT_BATCH, pending || NEXT_BATCH), remaining: pending || NEXT_BATCH });
    const answer = await data.attempt(() => api.parseStudyMaterialsBatch<BatchAnswer>({ profile_id: profileId, subject, limit: NEXT_BATCH }));
    setBatchRunning(false);
    setProgress(null);
    if (!answer) return;
    data.setNotice(
      fillPlaceholders(
        tx(
          '本批解析完成：处理 {processed} 份（成功 {succeeded}，待精解 {empty_scanned}，失败 {failed}），剩余待解析 {remaining_pending} 份',
          'Batch parsed {processed} files ({succeeded} ok), {remaining_pending} pending',
        ),
        { ...answer.value },
      ),
    );
    await data.reloadActive();
  };

  const parseAllPending = async () => {
    const atStart = pendingCount(data.materials, subjectFilter);
    if (atStart === 0) return;
    const run = await runBatches({
      start: { done: 0, total: atStart, remaining: atStart },
      next: () => ({ profile_id: profileId, subject, limit: ALL_CHUNK }),
      progressAfter: (answer, done) => ({ done, total: Math.max(atStart, done + answer.remaining_pending), remaining: answer.remaining_pending }),
      finished: (answer) => answer.processed === 0 || answer.remaining_pending === 0,
    });
    if (run.failed) return;
    const text = run.stopped
      ? tx('已暂停分批解析：已完成 {done} 份（成功 {succeeded} 份）', 'Paused after {done} files')
      : tx('全部分批解析完成：共处理 {done} 份（成功 {succeeded} 份）', 'Finished parsing {done} files ({succeeded} ok)');
    data.setNotice(fillPlaceholders(text, { done: run.done, succeeded: run.succeeded }));
  };

  const parseSelected = async (ids: string[], clearSelection: () => void) => {
    const chunks = chunksOf(ids, ALL_CHUNK);
    let sent = 0;
    const total = ids.length;
    const run = await runBatches({
      start: { done: 0, total, remaining: total },
      next: () => {
        const chunk = chunks[sent++];
        return chunk ? { profile_id: profileId, material_ids: chunk, force: true } : null;
      },
      progressAfter: (_, done) => ({ done, total, remaining: Math.max(0, total - done) }),
      finished: () => false,
    });
    if (run.failed) return;
    clearSelection();
    data.setNotice(
      fillPlaceholders(tx('已解析选中的 {done} 份文件（成功 {succeeded} 份）', 'Parsed {done} selected file(s) ({succeeded} ok)'), {
        done: run.done,
        succeeded: run.succeeded,
      }),
    );
  };

  const parseOne = async (material: StudyMaterial) => {
    setParsingId(material.id);
    const answer = await data.attempt(() => api.parseSingleStudyMaterial<StudyMaterial>(material.id));
    setParsingId(null);
    if (!answer) return;
    const parsed = answer.value;
    const values = { title: parsed.title, text_length: parsed.text_length };
    const text =
      parsed.parse_status === 'ok'
        ? fillPlaceholders(tx('已解析《{title}》（{text_length} 字）', 'Parsed "{title}"'), values)
        : parsed.parse_error ||
          fillPlaceholders(tx('《{title}》未提取出文本，可点预览进行 AI 视觉精解', 'No text extracted for "{title}"'), values);
    data.setNotice(text);
    await data.reloadActive();
  };

  const upload = async (files: File[], uploadSubject: string) => {
    setUploading(true);
    try {
      for (const file of files) await api.uploadStudyMaterial(file, uploadSubject, profileId);
    } catch (failure) {
      data.setNotice(errorText(failure));
      return;
    } finally {
      setUploading(false);
    }
    data.setNotice(
      fillPlaceholders(tx('已上传并索引 {n} 份「{subject}」资料到本地文件夹', 'Uploaded & indexed {n} file(s) to {subject}'), {
        n: files.length,
        subject: uploadSubject,
      }),
    );
    await data.reloadActive();
  };

  const remove = (id: string) => data.quietly(() => api.deleteStudyMaterial(id, false));

  return {
    indexing,
    batchRunning,
    progress,
    parsingId,
    uploading,
    fastIndex,
    parseNextBatch,
    parseAllPending,
    parseSelected,
    parseOne,
    upload,
    remove,
    pause: () => {
      stopRequested.current = true;
    },
  };
}

export type MaterialActions = ReturnType<typeof useMaterialActions>;
