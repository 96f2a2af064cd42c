import { fireEvent, getDefaultNormalizer, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { inLocalZone } from '../../core/testing/local-zone';
import { renderWithProviders } from '../../core/testing/render-app';
import { BusinessPage } from './business-page';
import { contact, fakeBusinessEngine, project } from './fake-business-engine';

const PROJECTS = '/api/v1/business/projects';
const CONTACTS = '/api/v1/business/contacts';

// 02:00 on 15 December in Shanghai, while the UTC date is still the 14th.
inLocalZone('Asia/Shanghai');
beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-12-14T18:00:00Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function renderPage() {
  const onNavigate = vi.fn();
  const onSelectInspect = vi.fn();
  const view = renderWithProviders(<BusinessPage refreshSignal={0} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />);
  return { ...view, onNavigate, onSelectInspect, user: userEvent.setup() };
}

const column = (name: string) => within(screen.getByRole('region', { name }));
const cardOf = (title: string) => within(screen.getByRole('button', { name: title }).closest('article')!);
const status = () => screen.getByRole('status');

describe('BusinessPage board', () => {
  it('puts projects in the four active columns; paused and archived leave the board but still count', async () => {
    fakeBusinessEngine({
      projects: [
        project('a', { stage: 'idea' }),
        project('b', { stage: 'research', pain_point: 'slow invoicing', next_action: 'call five shops', estimated_cost: 300, actual_revenue: 1200.5 }),
        project('c', { stage: 'active' }),
        project('d', { stage: 'paused' }),
        project('e', { stage: 'archived' }),
      ],
    });
    renderPage();
    expect(await screen.findByRole('button', { name: '机会与项目 (5)' })).toHaveAttribute('aria-pressed', 'true');
    expect(column('灵感 Idea').getByRole('button', { name: 'Project a' })).toBeInTheDocument();
    expect(column('MVP 验证').getByText('暂无')).toBeInTheDocument();
    expect(column('立项推进 Active').getByRole('button', { name: 'Project c' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Project d' })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Project e' })).toBeNull();

    const card = cardOf('Project b');
    expect(card.getByText('slow invoicing')).toHaveClass('line-clamp-2');
    expect(card.getByText('→ call five shops')).toHaveClass('text-emerald-300');
    expect(card.getByText('预算 ¥300')).toBeInTheDocument();
    expect(card.getByText('营收 ¥1200.5')).toBeInTheDocument();
  });

  it('a failed load goes to the message line and leaves the columns without their empty text', async () => {
    const engine = fakeBusinessEngine();
    engine.state.refuse = (method) => (method === 'GET' ? 'database is locked' : undefined);
    renderPage();
    expect(await screen.findByRole('status')).toHaveTextContent('database is locked');
    expect(screen.queryByText('暂无')).toBeNull();
  });

  it('fills the inspector from the title (mouse or Enter) and the card, never from its controls', async () => {
    fakeBusinessEngine({ projects: [project('a', { stage: 'validating', pain_point: 'churn', obsidian_note_id: 'doc-9' })] });
    const { user, onSelectInspect, onNavigate } = renderPage();
    const title = await screen.findByRole('button', { name: 'Project a' });
    const expected = { title: 'Project a', body: '阶段: MVP 验证\n痛点: churn\n变现: -\n下一步: -' };

    await user.click(title);
    title.focus();
    await user.keyboard('{Enter}');
    await user.click(cardOf('Project a').getByText('预算 ¥0'));
    expect(onSelectInspect.mock.calls).toEqual([[expected], [expected], [expected]]);

    await user.selectOptions(cardOf('Project a').getByRole('combobox', { name: '阶段' }), 'validating');
    await user.click(cardOf('Project a').getByRole('button', { name: '生成/打开 Obsidian 项目文档' }));
    await user.click(cardOf('Project a').getByRole('button', { name: '编辑项目' }));
    expect(onSelectInspect).toHaveBeenCalledTimes(3);
    expect(onNavigate).toHaveBeenCalledWith('obsidian', { docId: 'doc-9' });
  });

  it('a card stage change sends only the stage and moves the project off the board when paused', async () => {
    const engine = fakeBusinessEngine({ projects: [project('a', { stage: 'idea', pain_point: 'keep me' })] });
    const { user } = renderPage();
    await screen.findByRole('button', { name: 'Project a' });
    await user.selectOptions(cardOf('Project a').getByRole('combobox', { name: '阶段' }), 'paused');
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Project a' })).toBeNull());
    expect(engine.bodies('PATCH', `${PROJECTS}/a`)).toEqual([{ stage: 'paused' }]);
    expect(screen.getByRole('button', { name: '机会与项目 (1)' })).toBeInTheDocument();
  });

  it('the note button creates the note once, reports its path, then opens it without a request', async () => {
    const engine = fakeBusinessEngine({ projects: [project('a')] });
    const { user, onNavigate } = renderPage();
    const noteButton = () => cardOf('Project a').getByRole('button', { name: '生成/打开 Obsidian 项目文档' });
    await screen.findByRole('button', { name: 'Project a' });
    await user.click(noteButton());
    expect(await screen.findByText('已创建项目文档：Business/Project a.md')).toBeInTheDocument();
    await waitFor(() => expect(noteButton()).toHaveClass('text-indigo-300'));
    await user.click(noteButton());
    expect(onNavigate).toHaveBeenCalledWith('obsidian', { docId: 'doc-1' });
    expect(engine.requests.filter((r) => r.method === 'POST')).toHaveLength(1);
  });
});

describe('BusinessPage project forms', () => {
  it('creates with trimmed texts, a cleared cost as 0, then clears all but the stage', async () => {
    const engine = fakeBusinessEngine();
    const { user } = renderPage();
    const form = within(await screen.findByRole('form', { name: '新增商业机会' }));
    const add = form.getByRole('button', { name: '新增机会' });
    expect(add).toBeDisabled();
    await user.type(form.getByRole('textbox', { name: '商业机会 / 项目名称 *' }), '  Invoice bot ');
    await user.selectOptions(form.getByRole('combobox', { name: '阶段' }), 'research');
    await user.clear(form.getByRole('spinbutton', { name: '预算 ¥' }));
    await user.clear(form.getByRole('spinbutton', { name: '营收 ¥' }));
    await user.type(form.getByRole('spinbutton', { name: '营收 ¥' }), '99.5');
    await user.type(form.getByRole('textbox', { name: '解决的核心痛点与目标客户' }), '   ');
    await user.type(form.getByRole('textbox', { name: '下一步验证动作 (Next Action)' }), ' ask 3 shops ');
    await user.click(add);

    expect(await column('调研中 Research').findByRole('button', { name: 'Invoice bot' })).toBeInTheDocument();
    expect(engine.bodies('POST', PROJECTS)).toEqual([
      { title: 'Invoice bot', stage: 'research', next_action: 'ask 3 shops', estimated_cost: 0, actual_revenue: 99.5 },
    ]);
    expect(form.getByRole('textbox', { name: '商业机会 / 项目名称 *' })).toHaveValue('');
    expect(form.getByRole('spinbutton', { name: '预算 ¥' })).toHaveValue(0);
    expect(form.getByRole('combobox', { name: '阶段' })).toHaveValue('research');
  });

  it('a refused create keeps the fields and reports the engine on the message line', async () => {
    const engine = fakeBusinessEngine();
    engine.state.refuse = (method) => (method === 'POST' ? 'title: control characters are not allowed' : undefined);
    const { user } = renderPage();
    const form = within(await screen.findByRole('form', { name: '新增商业机会' }));
    await user.type(form.getByRole('textbox', { name: '商业机会 / 项目名称 *' }), 'Bad');
    await user.click(form.getByRole('button', { name: '新增机会' }));
    expect(await screen.findByText('title: control characters are not allowed')).toBeInTheDocument();
    expect(form.getByRole('textbox', { name: '商业机会 / 项目名称 *' })).toHaveValue('Bad');
  });

  it('editing sends cleared texts as null and closes with a message', async () => {
    const engine = fakeBusinessEngine({
      projects: [project('a', { pain_point: 'old pain', monetization_model: 'SaaS', local_repo_path: '/src/a', estimated_cost: 50 })],
    });
    const { user } = renderPage();
    await screen.findByRole('button', { name: 'Project a' });
    await user.click(cardOf('Project a').getByRole('button', { name: '编辑项目' }));
    const editor = within(screen.getByRole('form', { name: '编辑商业项目' }));
    expect(editor.getByRole('textbox', { name: '本地代码仓库路径（可选）' })).toHaveValue('/src/a');
    expect(editor.getByRole('spinbutton', { name: '预算 ¥' })).toHaveValue(50);
    await user.clear(editor.getByRole('textbox', { name: '解决的核心痛点与目标客户' }));
    await user.click(editor.getByRole('button', { name: '保存修改' }));

    expect(await screen.findByText('商业项目已更新。')).toBeInTheDocument();
    expect(screen.queryByRole('form', { name: '编辑商业项目' })).toBeNull();
    expect(engine.bodies('PATCH', `${PROJECTS}/a`)).toEqual([
      { title: 'Project a', stage: 'idea', pain_point: null, monetization_model: 'SaaS', next_action: null, local_repo_path: '/src/a', estimated_cost: 50, actual_revenue: 0 },
    ]);
    expect(engine.state.projects[0]!.pain_point).toBeNull();
  });

  it('switching tabs keeps what the forms hold', async () => {
    fakeBusinessEngine();
    const { user } = renderPage();
    const title = await screen.findByRole('textbox', { name: '商业机会 / 项目名称 *' });
    await user.type(title, 'Half typed');
    await user.click(screen.getByRole('button', { name: '人脉跟进 CRM (0)' }));
    expect(screen.queryByRole('form', { name: '新增商业机会' })).toBeNull();
    await user.type(screen.getByRole('textbox', { name: '姓名 *' }), 'Lin');
    await user.click(screen.getByRole('button', { name: '机会与项目 (0)' }));
    expect(screen.getByRole('textbox', { name: '商业机会 / 项目名称 *' })).toHaveValue('Half typed');
    await user.click(screen.getByRole('button', { name: '人脉跟进 CRM (0)' }));
    expect(screen.getByRole('textbox', { name: '姓名 *' })).toHaveValue('Lin');
  });
});

describe('BusinessPage contacts', () => {
  const openContacts = async (user: ReturnType<typeof userEvent.setup>) => {
    await user.click(await screen.findByRole('button', { name: /^人脉跟进 CRM/ }));
  };
  const rowOf = (name: string) => within(screen.getByText(name).closest('li')!);

  it.each([
    { name: 'yesterday is due', followUp: '2026-12-14', due: true },
    { name: 'the local today is due though the UTC date is a day behind', followUp: '2026-12-15T09:00:00+08:00', due: true },
    { name: 'tomorrow is not due', followUp: '2026-12-16', due: false },
  ])('$name (02:00 in Shanghai)', async ({ followUp, due }) => {
    fakeBusinessEngine({ contacts: [contact('a', { next_followup_at: followUp })] });
    const { user } = renderPage();
    await openContacts(user);
    const line = rowOf('Contact a').getByText(`下次跟进：${followUp.slice(0, 10)}`);
    if (due) expect(line).toHaveClass('font-bold', 'text-amber-400');
    else expect(line).not.toHaveClass('text-amber-400');
  });

  it('shows a contact in full, the empty text only after the load answered', async () => {
    fakeBusinessEngine({
      contacts: [contact('a', { role_or_company: 'CTO, Acme', contact_channel: 'WeChat', notes_summary: 'line one\nline two', last_contact_at: '2026-12-01T10:00:00+08:00' })],
    });
    const { user } = renderPage();
    await openContacts(user);
    const row = rowOf('Contact a');
    expect(row.getByText('WeChat')).toBeInTheDocument();
    expect(row.getByText('line one\nline two', { normalizer: getDefaultNormalizer({ collapseWhitespace: false }) })).toHaveClass('whitespace-pre-wrap');
    expect(row.getByText('上次沟通：2026-12-01')).toBeInTheDocument();
    expect(row.getByText('下次跟进：未设置')).not.toHaveClass('text-amber-400');
    expect(screen.queryByText('暂无商业合作方 / 人脉记录')).toBeNull();

    await user.click(row.getByRole('button', { name: '删除联系人' }));
    expect(await screen.findByText('暂无商业合作方 / 人脉记录')).toBeInTheDocument();
  });

  it.each([
    { name: 'without a follow-up date', setUp: undefined, next: '2026-12-22' },
    { name: 'with a follow-up date', setUp: '2026-12-10', next: '2026-12-22' },
  ])('"Done (+7d)" $name sets seven local days ahead and says so', async ({ setUp, next }) => {
    const engine = fakeBusinessEngine({ contacts: [contact('a', { next_followup_at: setUp })] });
    const { user } = renderPage();
    await openContacts(user);
    await user.click(rowOf('Contact a').getByRole('button', { name: '完成跟进 (+7天)' }));
    expect(await screen.findByText(`已记录与 Contact a 的跟进，下次提醒顺延至 ${next}`)).toBeInTheDocument();
    expect(engine.bodies('POST', `${CONTACTS}/a/followup-done`)).toEqual([{ note_append: '已完成跟进', next_followup_at: next }]);
    expect(await screen.findByText(`下次跟进：${next}`)).not.toHaveClass('text-amber-400');
  });

  it.each([
    { name: 'with a date it says the reminder is linked', date: '2026-12-20', message: '联系人已添加，并已联动下次跟进提醒。', sent: { next_followup_at: '2026-12-20' } },
    { name: 'without a date it says only that it was added', date: '', message: '联系人已添加。', sent: { next_followup_at: null } },
  ])('adding a contact $name', async ({ date, message, sent }) => {
    const engine = fakeBusinessEngine();
    const { user } = renderPage();
    await openContacts(user);
    const form = within(screen.getByRole('form', { name: '新增联系人' }));
    expect(form.getByRole('button', { name: '添加' })).toBeDisabled();
    await user.type(form.getByRole('textbox', { name: '姓名 *' }), ' Lin ');
    await user.type(form.getByRole('textbox', { name: '联系渠道（微信/邮箱）' }), 'lin@example.com');
    fireEvent.change(form.getByLabelText('下次跟进日期（自动同步提醒）'), { target: { value: date } });
    await user.click(form.getByRole('button', { name: '添加' }));
    expect(await screen.findByText(message)).toBeInTheDocument();
    expect(engine.bodies('POST', CONTACTS)).toEqual([{ name: 'Lin', contact_channel: 'lin@example.com', ...sent }]);
    expect(form.getByRole('textbox', { name: '姓名 *' })).toHaveValue('');
  });

  it('editing a contact takes the date part, sends cleared fields as null and closes', async () => {
    const engine = fakeBusinessEngine({ contacts: [contact('a', { role_or_company: 'Acme', notes_summary: 'met at fair', next_followup_at: '2026-12-20T09:00:00+08:00' })] });
    const { user } = renderPage();
    await openContacts(user);
    await user.click(rowOf('Contact a').getByRole('button', { name: '编辑联系人' }));
    const editor = within(screen.getByRole('form', { name: '编辑联系人' }));
    expect(editor.getByLabelText('下次跟进日期（自动同步提醒）')).toHaveValue('2026-12-20');
    await user.clear(editor.getByRole('textbox', { name: '角色 / 公司' }));
    fireEvent.change(editor.getByLabelText('下次跟进日期（自动同步提醒）'), { target: { value: '' } });
    await user.click(editor.getByRole('button', { name: '保存' }));
    expect(await screen.findByText('联系人信息已更新。')).toBeInTheDocument();
    expect(engine.bodies('PATCH', `${CONTACTS}/a`)).toEqual([
      { name: 'Contact a', role_or_company: null, contact_channel: null, notes_summary: 'met at fair', next_followup_at: null },
    ]);
    expect(screen.queryByRole('form', { name: '编辑联系人' })).toBeNull();
    expect(status()).toHaveTextContent('联系人信息已更新。');
  });
});
