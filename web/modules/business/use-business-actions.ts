import { api } from '../../core/api/api';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import {
  editedContactBody,
  editedProjectBody,
  newContactBody,
  newProjectBody,
  type ContactForm,
  type ProjectForm,
} from './business-payloads';
import type { BizContact, BizProject } from './business-types';
import { localDayAfter } from './follow-up-dates';
import type { useBusiness } from './use-business';

type Business = ReturnType<typeof useBusiness>;

/**
 * What the page's buttons do. Creates, saves and notes report failures on the message line and
 * successes only once the engine took them; stage changes, deletes and follow-ups say nothing
 * when refused.
 */
export function useBusinessActions(business: Business, onNavigate: Navigate | undefined) {
  const { tx } = useLocale();
  const { submit, quietly, setMessage } = business;

  const accepted = async (request: () => Promise<unknown>, success: string | null) => {
    const sent = await submit(request);
    if (sent && success) setMessage(success);
    return sent;
  };

  return {
    createProject: (form: ProjectForm) => accepted(() => api.createBizProject(newProjectBody(form)), null),
    saveProject: (id: string, form: ProjectForm) =>
      accepted(() => api.updateBizProject(id, editedProjectBody(form)), tx('商业项目已更新。', 'Project updated.')),
    changeStage: (id: string, stage: string) => quietly(() => api.updateBizProject(id, { stage })),
    deleteProject: (id: string) => quietly(() => api.deleteBizProject(id)),

    openNote: async (project: BizProject) => {
      if (project.obsidian_note_id) {
        onNavigate?.('obsidian', { docId: project.obsidian_note_id });
        return;
      }
      let path = '';
      const created = await submit(async () => {
        ({ rel_path: path } = await api.createProjectNote<{ rel_path: string }>(project.id));
      });
      if (created) setMessage(tx(`已创建项目文档：${path}`, `Project note created: ${path}`));
    },

    createContact: (form: ContactForm) =>
      accepted(
        () => api.createBizContact(newContactBody(form)),
        form.next_followup_at ? tx('联系人已添加，并已联动下次跟进提醒。', 'Contact added with follow-up reminder.') : tx('联系人已添加。', 'Contact added.'),
      ),
    saveContact: (id: string, form: ContactForm) =>
      accepted(() => api.updateBizContact(id, editedContactBody(form)), tx('联系人信息已更新。', 'Contact updated.')),
    deleteContact: (id: string) => quietly(() => api.deleteBizContact(id)),

    followUpDone: async (contact: BizContact) => {
      const next = localDayAfter(new Date(), 7);
      let done = false;
      await quietly(async () => {
        await api.markContactFollowupDone(contact.id, { note_append: tx('已完成跟进', 'Follow-up completed'), next_followup_at: next });
        done = true;
      });
      if (done) {
        setMessage(tx(`已记录与 ${contact.name} 的跟进，下次提醒顺延至 ${next}`, `Logged follow-up with ${contact.name}; next reminder on ${next}`));
      }
    },
  };
}
