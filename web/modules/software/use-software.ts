import { useCallback, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { useReloadingRequests } from '../../core/sections/use-reloading-requests';
import { useSectionList } from '../../core/sections/use-section-list';
import { editedSoftwareBody, newSoftwareBody, type SoftwareForm } from './software-payloads';
import type { GuideNote, SoftwareItem } from './software-types';

/**
 * The entries of one category and what the page does with them. The message line shows a load
 * failure, else the last message: creates, saves and guides report there; deletes and dispatches
 * say nothing when refused.
 */
export function useSoftware(refreshSignal: number | undefined, onNavigate: Navigate | undefined) {
  const { tx } = useLocale();
  const [category, setCategory] = useState('all');
  const [message, setMessage] = useState('');
  const [drafting, setDrafting] = useState<string | null>(null);
  const load = useCallback(() => api.listSoftware<SoftwareItem[]>(category), [category]);
  const list = useSectionList(load, refreshSignal);
  const { submit, quietly } = useReloadingRequests(list.reload, setMessage);

  const sent = async (request: () => Promise<unknown>, success: string) => {
    const accepted = await submit(request);
    if (accepted) setMessage(success);
    return accepted;
  };

  const writeGuide = async (item: SoftwareItem) => {
    setDrafting(item.id);
    setMessage(tx(`正在优先调用 AI 为「${item.name}」撰写安装与使用指南...`, `Drafting AI installation guide for "${item.name}"...`));
    try {
      const note = await api.createSoftwareNote<GuideNote>(item.id);
      const model = note.model_used ? ` (${note.model_used})` : '';
      await list.reload();
      setMessage(
        note.generated_by_llm
          ? tx(`已由 AI${model} 生成安装文档：${note.rel_path}`, `AI-authored install guide created${model}: ${note.rel_path}`)
          : tx(`已按本地模板生成安装文档：${note.rel_path}`, `Install guide created from local template: ${note.rel_path}`),
      );
    } catch (failure) {
      setMessage(errorText(failure));
    } finally {
      setDrafting(null);
    }
  };

  return {
    category,
    setCategory,
    items: list.items,
    loaded: list.loaded,
    message: list.error || message,
    drafting,
    create: (form: SoftwareForm) =>
      sent(
        () => api.createSoftware(newSoftwareBody(form)),
        form.next_renewal_at ? tx('软件已录入，已自动创建续费前 7 天强提醒。', 'Software added with 7-day renewal alert.') : tx('软件已录入。', 'Software added.'),
      ),
    save: (id: string, form: SoftwareForm) => sent(() => api.updateSoftware(id, editedSoftwareBody(form)), tx('软件档案已更新。', 'Software updated.')),
    remove: (id: string) => quietly(() => api.deleteSoftware(id)),
    guide: (item: SoftwareItem) => {
      if (item.obsidian_note_id) onNavigate?.('obsidian', { docId: item.obsidian_note_id });
      else void writeGuide(item);
    },
    dispatch: async (item: SoftwareItem) => {
      let title = '';
      await quietly(async () => {
        ({ title } = await api.dispatchSoftwareInstall<{ title: string }>(item.id));
      });
      if (!title) return;
      setMessage(tx(`已派发安装任务到 Agent 指挥台（待审批）：${title}`, `Install task dispatched to Agent Hub (awaiting approval): ${title}`));
      onNavigate?.('agents');
    },
  };
}
