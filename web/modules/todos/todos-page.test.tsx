import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeCollection } from '../../core/testing/fake-collection';
import { inLocalZone } from '../../core/testing/local-zone';
import { renderWithProviders } from '../../core/testing/render-app';
import { TodosPage } from './todos-page';
import type { Todo } from './todo-types';

const TODOS = '/api/v1/todos';
inLocalZone('Asia/Shanghai');
afterEach(() => {
  vi.unstubAllGlobals();
});

const todo = (id: string, extra: Partial<Todo> = {}): Todo => ({ id, title: `Task ${id}`, priority: 2, status: 'todo', ...extra });

function renderPage(refreshSignal = 0) {
  const onSelectInspect = vi.fn();
  const view = renderWithProviders(<TodosPage refreshSignal={refreshSignal} onSelectInspect={onSelectInspect} />);
  return { ...view, onSelectInspect, user: userEvent.setup() };
}

const rowOf = (title: string) => screen.getByText(title).closest('li')!;
const createForm = () => screen.getByRole('form', { name: '新建待办' });
const editForm = () => screen.getByRole('form', { name: '编辑待办' });
const dateField = (form: HTMLElement, label: RegExp) => within(form).getByLabelText(label) as HTMLInputElement;
const setField = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });

describe('TodosPage list', () => {
  it('shows each to-do with its chips in local time; a done one struck through and without its reminder', async () => {
    fakeCollection(TODOS, [
      todo('a', { priority: 0, due_at: '2026-12-14T01:30:00Z', remind_at: '2026-12-14T09:00:00+08:00', rrule: 'FREQ=WEEKLY', description: 'bring the slides' }),
      todo('b', { priority: 9, status: 'done', remind_at: '2026-12-15T09:00:00+08:00' }),
    ]);
    renderPage();
    await screen.findByText('Task a');
    const first = within(rowOf('Task a'));
    expect(first.getByText('P0')).toHaveClass('text-rose-300');
    expect(first.getByText(/^到期 /)).toHaveTextContent('到期 2026/12/14 09:30');
    expect(first.getByText(/^提醒 /)).toHaveTextContent('提醒 2026/12/14 09:00');
    expect(first.getByText('FREQ=WEEKLY')).toBeInTheDocument();
    expect(first.getByText('bring the slides')).toBeInTheDocument();
    expect(first.getByRole('button', { name: '标记为完成' })).toHaveAttribute('aria-pressed', 'false');

    const done = within(rowOf('Task b'));
    expect(done.getByText('Task b')).toHaveClass('line-through');
    expect(done.getByText('P2')).toHaveClass('text-indigo-300');
    expect(done.queryByText(/^提醒 /)).toBeNull();
    expect(done.getByRole('button', { name: '标记为未完成' })).toHaveAttribute('aria-pressed', 'true');
  });

  it('shows the empty box only after a load answered, and a load failure as an alert', async () => {
    const engine = fakeCollection<Todo>(TODOS);
    engine.refuse = (method) => (method === 'GET' ? '数据库暂不可用' : undefined);
    const { rerender } = renderPage(1);
    expect(await screen.findByRole('alert')).toHaveTextContent('数据库暂不可用');
    expect(screen.queryByText(/还没有待办任务/)).toBeNull();

    engine.refuse = () => undefined;
    engine.records = [];
    rerender(<TodosPage refreshSignal={2} />);
    expect(await screen.findByText('还没有待办任务，按上方输入框或 Option+Space 快速添加')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('reloads when the refresh signal changes, showing what another device made', async () => {
    const engine = fakeCollection(TODOS, [todo('a')]);
    const { rerender } = renderPage(1);
    await screen.findByText('Task a');
    engine.records = [todo('a'), todo('elsewhere', { title: 'Made on the phone' })];
    rerender(<TodosPage refreshSignal={2} />);
    expect(await screen.findByText('Made on the phone')).toBeInTheDocument();
    expect(engine.requests.filter((r) => r.method === 'GET').every((r) => r.url.endsWith('/api/v1/todos?status=all'))).toBe(true);
  });

  it('fills the inspector from a click on the row, not from its buttons', async () => {
    fakeCollection(TODOS, [todo('a', { description: 'line one', priority: 1, due_at: '2026-12-14T09:30:00+08:00', remind_at: '2026-12-14T09:00:00+08:00' })]);
    const { user, onSelectInspect } = renderPage();
    await user.click(await screen.findByText('Task a'));
    expect(onSelectInspect).toHaveBeenCalledWith({
      title: 'Task a',
      body: 'line one\n\n状态: todo · 优先级: P1\n到期: 2026/12/14 09:30\n提醒: 2026/12/14 09:00',
    });
    await user.click(within(rowOf('Task a')).getByRole('button', { name: '编辑待办' }));
    expect(onSelectInspect).toHaveBeenCalledTimes(1);
  });
});

describe('TodosPage creating', () => {
  it.each([
    {
      name: 'a due time with the switch on reminds at the due time',
      due: '2026-12-20T18:00',
      remind: '',
      switchOff: false,
      sent: { due_at: '2026-12-20T18:00:00+08:00', remind_at: '2026-12-20T18:00:00+08:00', enable_reminder: true },
    },
    {
      name: 'a reminder time of its own is sent in local time',
      due: '2026-12-20T18:00',
      remind: '2026-12-20T08:15',
      switchOff: false,
      sent: { due_at: '2026-12-20T18:00:00+08:00', remind_at: '2026-12-20T08:15:00+08:00', enable_reminder: true },
    },
    {
      name: 'the switch off sends no reminder, whatever its field holds',
      due: '2026-12-20T18:00',
      remind: '2026-12-20T08:15',
      switchOff: true,
      sent: { due_at: '2026-12-20T18:00:00+08:00', remind_at: null, enable_reminder: false },
    },
    {
      name: 'the switch on without any time links no reminder',
      due: '',
      remind: '',
      switchOff: false,
      sent: { due_at: null, remind_at: null, enable_reminder: false },
    },
  ])('$name', async ({ due, remind, switchOff, sent }) => {
    const engine = fakeCollection<Todo>(TODOS);
    const { user } = renderPage();
    await screen.findByText(/还没有待办任务/);
    const form = createForm();
    await user.type(within(form).getByRole('textbox', { name: '待办标题' }), '  Pay rent  ');
    setField(dateField(form, /^到期日/), due);
    setField(dateField(form, /自定义提醒时间/), remind);
    if (switchOff) await user.click(within(form).getByRole('switch', { name: '到期提醒' }));
    await user.click(within(form).getByRole('button', { name: '添加待办' }));
    await screen.findByText('Pay rent');
    expect(engine.bodies('POST')).toEqual([{ title: 'Pay rent', priority: 2, rrule: null, ...sent }]);
  });

  it('sends notes, priority and rule trimmed, then clears the form but keeps the priority and switch', async () => {
    const engine = fakeCollection<Todo>(TODOS);
    const { user } = renderPage();
    const form = createForm();
    const add = within(form).getByRole('button', { name: '添加待办' });
    const title = within(form).getByRole('textbox', { name: '待办标题' });
    await user.type(title, '   ');
    expect(add).toBeDisabled();
    await user.type(title, 'Weekly report');
    await user.selectOptions(within(form).getByRole('combobox', { name: '优先级' }), 'P0 紧急');
    await user.type(within(form).getByRole('textbox', { name: '重复规则' }), ' FREQ=WEEKLY ');
    await user.type(within(form).getByRole('textbox', { name: '备注' }), ' send to the team ');
    setField(dateField(form, /^到期日/), '2026-12-18T17:00');
    await user.click(add);
    await screen.findByText('Weekly report');
    expect(engine.bodies('POST')[0]).toMatchObject({ title: 'Weekly report', description: 'send to the team', priority: 0, rrule: 'FREQ=WEEKLY' });
    expect(title).toHaveValue('');
    expect(within(form).getByRole('textbox', { name: '备注' })).toHaveValue('');
    expect(dateField(form, /^到期日/)).toHaveValue('');
    expect(within(form).getByRole('combobox', { name: '优先级' })).toHaveValue('0');
    expect(within(form).getByRole('switch', { name: '到期提醒' })).toBeChecked();
  });

  it('shows the field the engine refused and keeps everything typed', async () => {
    const engine = fakeCollection<Todo>(TODOS);
    engine.refuse = (method, body) => (method === 'POST' && body.rrule ? '字段 rrule 不是有效的重复规则。' : undefined);
    const { user } = renderPage();
    const form = createForm();
    await user.type(within(form).getByRole('textbox', { name: '待办标题' }), 'Stretch');
    await user.type(within(form).getByRole('textbox', { name: '重复规则' }), 'FREQ=SECONDLY');
    setField(dateField(form, /^到期日/), '2026-12-18T17:00');
    await user.click(within(form).getByRole('button', { name: '添加待办' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('字段 rrule 不是有效的重复规则。');
    expect(within(form).getByRole('textbox', { name: '待办标题' })).toHaveValue('Stretch');
    expect(within(form).getByRole('textbox', { name: '重复规则' })).toHaveValue('FREQ=SECONDLY');
    expect(dateField(form, /^到期日/)).toHaveValue('2026-12-18T17:00');

    engine.refuse = () => undefined;
    await user.clear(within(form).getByRole('textbox', { name: '重复规则' }));
    await user.click(within(form).getByRole('button', { name: '添加待办' }));
    await screen.findByText('Stretch');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('TodosPage editing', () => {
  it('prefills from the record in local time and links a reminder to the due time when switched on', async () => {
    const engine = fakeCollection(TODOS, [todo('a', { description: 'old notes', due_at: '2026-12-14T01:30:00Z', rrule: 'FREQ=DAILY' })]);
    const { user } = renderPage();
    await user.click(within(await screen.findByRole('listitem')).getByRole('button', { name: '编辑待办' }));
    const form = editForm();
    expect(within(form).getByRole('textbox', { name: '待办标题' })).toHaveValue('Task a');
    expect(dateField(form, /^到期时间/)).toHaveValue('2026-12-14T09:30');
    const reminder = within(form).getByRole('checkbox', { name: '开启提醒' });
    expect(reminder).not.toBeChecked();
    expect(within(form).queryByLabelText(/^提醒时间/)).toBeNull();

    await user.click(reminder);
    await user.clear(within(form).getByRole('textbox', { name: '详细备注' }));
    await user.clear(within(form).getByRole('textbox', { name: '重复规则' }));
    await user.click(within(form).getByRole('button', { name: '保存修改' }));
    await waitFor(() => expect(screen.queryByRole('form', { name: '编辑待办' })).toBeNull());
    expect(engine.bodies('PATCH')).toEqual([
      {
        title: 'Task a',
        description: null,
        priority: 2,
        due_at: '2026-12-14T09:30:00+08:00',
        remind_at: '2026-12-14T09:30:00+08:00',
        enable_reminder: true,
        rrule: null,
      },
    ]);
  });

  it('keeps a stored time the page cannot read as its first 16 characters, and sends it back for the engine to name', async () => {
    const engine = fakeCollection(TODOS, [todo('a', { due_at: '2026-12-14 late evening', remind_at: '2026-12-14T09:00:00+08:00' })]);
    engine.refuse = (method, body) => (method === 'PATCH' && body.due_at === '2026-12-14 late' ? '字段 due_at 不是有效的时间。' : undefined);
    const { user } = renderPage();
    await user.click(within(await screen.findByRole('listitem')).getByRole('button', { name: '编辑待办' }));
    expect(within(editForm()).getByRole('checkbox', { name: '开启提醒' })).toBeChecked();
    expect(dateField(editForm(), /^提醒时间/)).toHaveValue('2026-12-14T09:00');
    expect(dateField(editForm(), /^到期时间/)).toHaveValue('2026-12-14 late ');
    await user.click(within(editForm()).getByRole('button', { name: '保存修改' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('字段 due_at 不是有效的时间。');
    expect(editForm()).toBeInTheDocument();
  });

  it('stays in edit mode with the refusal shown, cancels without a request, and edits one at a time', async () => {
    const engine = fakeCollection(TODOS, [todo('a'), todo('b')]);
    engine.refuse = (method) => (method === 'PATCH' ? '字段 remind_at 已经过去了。' : undefined);
    const { user } = renderPage();
    await user.click(within(await screen.findByText('Task a').then((t) => t.closest('li')!)).getByRole('button', { name: '编辑待办' }));
    const title = within(editForm()).getByRole('textbox', { name: '待办标题' });
    await user.clear(title);
    expect(within(editForm()).getByRole('button', { name: '保存修改' })).toBeDisabled();
    await user.type(title, 'Renamed');
    await user.click(within(editForm()).getByRole('button', { name: '保存修改' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('字段 remind_at 已经过去了。');
    expect(within(editForm()).getByRole('textbox', { name: '待办标题' })).toHaveValue('Renamed');

    await user.click(within(rowOf('Task b')).getByRole('button', { name: '编辑待办' }));
    expect(screen.getAllByRole('form', { name: '编辑待办' })).toHaveLength(1);
    expect(within(editForm()).getByRole('textbox', { name: '待办标题' })).toHaveValue('Task b');
    await user.click(within(editForm()).getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('form', { name: '编辑待办' })).toBeNull();
    expect(engine.bodies('PATCH')).toHaveLength(1);
  });
});

describe('TodosPage toggling and deleting', () => {
  it('toggles each way and deletes, reloading after each', async () => {
    const engine = fakeCollection(TODOS, [todo('a'), todo('b', { status: 'done' })]);
    const { user } = renderPage();
    await user.click(within(await screen.findByText('Task a').then((t) => t.closest('li')!)).getByRole('button', { name: '标记为完成' }));
    await waitFor(() => expect(within(rowOf('Task a')).getByText('Task a')).toHaveClass('line-through'));
    await user.click(within(rowOf('Task b')).getByRole('button', { name: '标记为未完成' }));
    await user.click(within(rowOf('Task b')).getByRole('button', { name: '删除待办' }));
    await waitFor(() => expect(screen.queryByText('Task b')).toBeNull());
    expect(engine.bodies('PATCH')).toEqual([{ status: 'done' }, { status: 'todo' }]);
    expect(engine.requests.filter((r) => r.method === 'DELETE').map((r) => r.url)).toEqual([`${TODOS}/b`]);
  });

  it('leaves the list as it was and says nothing when a toggle or delete fails', async () => {
    const engine = fakeCollection(TODOS, [todo('a')]);
    engine.refuse = (method) => (method === 'GET' ? undefined : '引擎忙');
    const { user } = renderPage();
    const row = within(await screen.findByRole('listitem'));
    await user.click(row.getByRole('button', { name: '标记为完成' }));
    await user.click(row.getByRole('button', { name: '删除待办' }));
    await waitFor(() => expect(engine.requests.filter((r) => r.method !== 'GET')).toHaveLength(2));
    expect(screen.getByText('Task a')).not.toHaveClass('line-through');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('TodosPage quadrants', () => {
  it('lists the open to-dos by priority with their counts, leaving out done ones and unknown priorities', async () => {
    fakeCollection(TODOS, [
      todo('urgent', { priority: 0 }),
      todo('urgent-done', { priority: 0, status: 'done' }),
      todo('plan', { priority: 1 }),
      todo('plan-2', { priority: 1 }),
      todo('odd', { priority: 7 }),
      todo('later', { priority: 3 }),
    ]);
    const { user } = renderPage();
    await screen.findByText('Task odd');
    await user.click(screen.getByRole('button', { name: '四象限' }));
    expect(screen.getByRole('button', { name: '四象限' })).toHaveAttribute('aria-pressed', 'true');
    const quadrant = (name: string) => screen.getByRole('region', { name });
    const titles = (name: string) => within(quadrant(name)).queryAllByRole('listitem').map((item) => item.querySelector('span')?.textContent);
    expect(titles('重要且紧急 (P0)')).toEqual(['Task urgent']);
    expect(within(quadrant('重要且紧急 (P0)')).getByRole('heading')).toHaveTextContent(/^重要且紧急 \(P0\)1$/);
    expect(titles('重要不紧急 (P1)')).toEqual(['Task plan', 'Task plan-2']);
    expect(within(quadrant('重要不紧急 (P1)')).getByRole('heading')).toHaveTextContent(/2$/);
    expect(within(quadrant('日常推进 (P2)')).getByText('暂无')).toBeInTheDocument();
    expect(within(quadrant('日常推进 (P2)')).getByRole('heading')).toHaveTextContent(/0$/);
    expect(titles('低优备选 (P3)')).toEqual(['Task later']);
    expect(screen.queryByText('Task odd')).toBeNull();
    expect(screen.queryByText('Task urgent-done')).toBeNull();
  });
});
