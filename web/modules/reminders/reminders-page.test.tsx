import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from '../../core/app/app-root';
import { setAuthToken } from '../../core/api/connection-store';
import { fakeCollection } from '../../core/testing/fake-collection';
import { HEALTHY } from '../../core/testing/fake-engine';
import { FakeWebSocket } from '../../core/testing/fake-web-socket';
import { inLocalZone } from '../../core/testing/local-zone';
import { renderWithProviders } from '../../core/testing/render-app';
import { TEST_SECTIONS } from '../../core/testing/test-sections';
import RemindersSection from '.';
import { RemindersPage } from './reminders-page';
import type { Reminder } from './reminder-types';

const REMINDERS = '/api/v1/reminders';
const TEST_PUSH = 'POST /api/v1/reminders/test-push';
inLocalZone('Asia/Shanghai');
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const reminder = (id: string, extra: Partial<Reminder> = {}): Reminder => ({
  id,
  title: `Reminder ${id}`,
  severity: 'normal',
  status: 'active',
  trigger_at: '2026-12-14T10:30:00+08:00',
  ...extra,
});

function renderPage(refreshSignal = 0) {
  return { ...renderWithProviders(<RemindersPage refreshSignal={refreshSignal} />), user: userEvent.setup() };
}

const createForm = () => screen.getByRole('form', { name: '新建提醒' });
const editForm = () => screen.getByRole('form', { name: '编辑提醒' });
const rowOf = (title: string) => screen.getByText(title).closest('li')!;
const amountField = () => within(createForm()).getByRole('spinbutton', { name: '倒计时数值' });

async function createReminder(user: ReturnType<typeof userEvent.setup>, title: string) {
  await user.type(within(createForm()).getByRole('textbox', { name: '提醒标题' }), title);
  await user.click(within(createForm()).getByRole('button', { name: '创建提醒' }));
}

describe('RemindersPage countdown', () => {
  it.each([
    ['5', 'minutes', '2026-12-14T10:05:00+08:00'],
    ['2', 'hours', '2026-12-14T12:00:00+08:00'],
    ['3', 'days', '2026-12-17T10:00:00+08:00'],
    ['2.5', 'hours', '2026-12-14T12:00:00+08:00'],
    ['0', 'minutes', '2026-12-14T10:01:00+08:00'],
    ['-4', 'hours', '2026-12-14T11:00:00+08:00'],
    ['', 'minutes', '2026-12-14T10:01:00+08:00'],
    ['400', 'days', '2027-12-14T10:00:00+08:00'],
  ])('%j %s from 10:00:00 local fires at %s', async (amount, unit, trigger) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 11, 14, 10, 0, 0));
    const engine = fakeCollection<Reminder>(REMINDERS);
    const { user } = renderPage();
    await screen.findByText('暂无定时提醒');
    fireEvent.change(amountField(), { target: { value: amount } });
    await user.selectOptions(within(createForm()).getByRole('combobox', { name: '倒计时单位' }), unit);
    await createReminder(user, '  Stand up  ');
    await screen.findByText('Stand up');
    expect(engine.bodies('POST')).toEqual([
      { title: 'Stand up', trigger_type: 'once', trigger_at: trigger, severity: 'normal', deep_link: '/todos' },
    ]);
  });

  it('pulls a typed amount back into 1 to 365 at once, and fills a blank one with 1 on leaving it', async () => {
    fakeCollection<Reminder>(REMINDERS);
    const { user } = renderPage();
    expect(amountField()).toHaveValue(5);
    await user.clear(amountField());
    await user.type(amountField(), '0');
    expect(amountField()).toHaveValue(1);
    await user.clear(amountField());
    await user.type(amountField(), '999');
    expect(amountField()).toHaveValue(365);
    await user.clear(amountField());
    expect(amountField()).toHaveValue(null);
    await user.tab();
    expect(amountField()).toHaveValue(1);
    expect(amountField()).toHaveAttribute('min', '1');
    expect(amountField()).toHaveAttribute('max', '365');
  });
});

describe('RemindersPage exact time', () => {
  it('refuses a blank exact time without a request, then sends a chosen one and keeps the settings', async () => {
    const engine = fakeCollection<Reminder>(REMINDERS);
    const { user } = renderPage();
    await user.click(within(createForm()).getByRole('button', { name: '指定日期时间' }));
    await user.selectOptions(within(createForm()).getByRole('combobox', { name: '提醒级别' }), 'critical');
    await user.type(within(createForm()).getByRole('textbox', { name: '提醒正文' }), ' bring the charger ');
    await createReminder(user, 'Board meeting');
    expect(await screen.findByRole('alert')).toHaveTextContent('请选择有效的提醒时间');
    expect(engine.bodies('POST')).toHaveLength(0);

    fireEvent.change(within(createForm()).getByLabelText(/^提醒时间/), { target: { value: '2026-12-20T08:30' } });
    await user.click(within(createForm()).getByRole('button', { name: '创建提醒' }));
    await screen.findByText('Board meeting');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(engine.bodies('POST')).toEqual([
      {
        title: 'Board meeting',
        body: 'bring the charger',
        trigger_type: 'once',
        trigger_at: '2026-12-20T08:30:00+08:00',
        severity: 'critical',
        deep_link: '/todos',
      },
    ]);
    const form = within(createForm());
    expect(form.getByRole('textbox', { name: '提醒标题' })).toHaveValue('');
    expect(form.getByRole('textbox', { name: '提醒正文' })).toHaveValue('');
    expect(form.getByLabelText(/^提醒时间/)).toHaveValue('');
    expect(form.getByRole('button', { name: '指定日期时间' })).toHaveAttribute('aria-pressed', 'true');
    expect(form.getByRole('combobox', { name: '提醒级别' })).toHaveValue('critical');
  });

  it('shows the engine refusing a time and keeps what was typed', async () => {
    const engine = fakeCollection<Reminder>(REMINDERS);
    engine.refuse = (method) => (method === 'POST' ? '字段 trigger_at 已经过去超过 60 秒。' : undefined);
    const { user } = renderPage();
    await user.click(within(createForm()).getByRole('button', { name: '指定日期时间' }));
    fireEvent.change(within(createForm()).getByLabelText(/^提醒时间/), { target: { value: '2020-01-01T08:00' } });
    await createReminder(user, 'Too late');
    expect(await screen.findByRole('alert')).toHaveTextContent('字段 trigger_at 已经过去超过 60 秒。');
    expect(within(createForm()).getByRole('textbox', { name: '提醒标题' })).toHaveValue('Too late');
    expect(within(createForm()).getByLabelText(/^提醒时间/)).toHaveValue('2020-01-01T08:00');
  });
});

describe('RemindersPage list and edits', () => {
  it('shows status, severity, body, the trigger time in local time and the last firing', async () => {
    fakeCollection(REMINDERS, [
      reminder('a', { body: 'Check the oven', trigger_at: '2026-12-14T02:30:00Z' }),
      reminder('b', { status: 'fired', severity: 'critical', trigger_at: null, last_fired_at: '2026-12-13T21:00:00+08:00' }),
    ]);
    renderPage();
    const first = within(await screen.findByText('Reminder a').then((title) => title.closest('li')!));
    expect(first.getByText('active')).toHaveClass('uppercase', 'text-emerald-300');
    expect(first.getByText('Check the oven')).toBeInTheDocument();
    expect(first.getByText(/^触发时间：/)).toHaveTextContent(/^触发时间：2026\/12\/14 10:30$/);
    const second = within(rowOf('Reminder b'));
    expect(second.getByText('fired')).not.toHaveClass('text-emerald-300');
    expect(second.getByText('critical')).toBeInTheDocument();
    expect(second.getByText(/^触发时间：/)).toHaveTextContent(/^触发时间：- · 上次触发：2026\/12\/13 21:00$/);
  });

  it('edits in local time, clears a time as null, and stays open when the engine refuses', async () => {
    const engine = fakeCollection(REMINDERS, [reminder('a', { body: 'old body', trigger_at: '2026-12-14T02:30:00Z' })]);
    engine.refuse = (method, body) => (method === 'PATCH' && body.status === 'active' && body.trigger_at === null ? '生效中的提醒需要触发时间。' : undefined);
    const { user } = renderPage();
    await user.click(within(await screen.findByRole('listitem')).getByRole('button', { name: '编辑提醒' }));
    const form = within(editForm());
    const when = form.getByLabelText(/^触发时间/);
    expect(when).toHaveValue('2026-12-14T10:30');
    expect(form.getByRole('combobox', { name: '状态' })).toHaveValue('active');
    fireEvent.change(when, { target: { value: '' } });
    await user.clear(form.getByRole('textbox', { name: '正文' }));
    await user.click(form.getByRole('button', { name: '保存修改' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('生效中的提醒需要触发时间。');
    expect(editForm()).toBeInTheDocument();

    await user.selectOptions(form.getByRole('combobox', { name: '状态' }), 'disabled');
    await user.click(form.getByRole('button', { name: '保存修改' }));
    await waitFor(() => expect(screen.queryByRole('form', { name: '编辑提醒' })).toBeNull());
    expect(engine.bodies('PATCH').at(-1)).toEqual({ title: 'Reminder a', body: null, trigger_at: null, severity: 'normal', status: 'disabled' });
    expect(screen.getByText('disabled')).toBeInTheDocument();
  });

  it('cancels an edit without a request, and deletes at once; a failed delete changes nothing', async () => {
    const engine = fakeCollection(REMINDERS, [reminder('a'), reminder('b')]);
    const { user } = renderPage();
    await user.click(within(await screen.findByText('Reminder a').then((t) => t.closest('li')!)).getByRole('button', { name: '编辑提醒' }));
    await user.click(within(editForm()).getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('form', { name: '编辑提醒' })).toBeNull();

    await user.click(within(rowOf('Reminder a')).getByRole('button', { name: '删除提醒' }));
    await waitFor(() => expect(screen.queryByText('Reminder a')).toBeNull());
    engine.refuse = (method) => (method === 'DELETE' ? '引擎忙' : undefined);
    await user.click(within(rowOf('Reminder b')).getByRole('button', { name: '删除提醒' }));
    await waitFor(() => expect(engine.requests.filter((r) => r.method === 'DELETE')).toHaveLength(2));
    expect(screen.getByText('Reminder b')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(engine.requests.filter((r) => r.method === 'PATCH')).toHaveLength(0);
  });
});

describe('RemindersPage test push', () => {
  const receipt = () => screen.getByRole('status');

  it('says it is sending, then names each channel, filling the gaps with "ok" and "-"', async () => {
    let answer: (value: unknown) => void = () => {};
    const engine = fakeCollection<Reminder>(REMINDERS, [], {
      [TEST_PUSH]: () => new Promise((done) => (answer = done)),
    });
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: '发送测试推送 (本机 + Bark)' }));
    expect(receipt()).toHaveTextContent('推送回执：发送中...');
    act(() => answer({ channels: { desktop_ws: { detail: '已发送到 2 个实时连接' }, wechat: { detail: '未连接' }, bark: { detail: 'HTTP 200' } } }));
    await waitFor(() => expect(receipt()).toHaveTextContent('推送回执：桌面端原生: 已发送到 2 个实时连接 | 微信 ClawBot: 未连接 | Bark: HTTP 200'));
    expect(engine.bodies('POST')).toEqual([
      { title: 'Quorvell 测试提醒', body: '如果你在 Mac 通知中心、桌面 Toast 或 iPhone Bark 看到这条消息，说明通道畅通。', severity: 'normal' },
    ]);

    await user.click(screen.getByRole('button', { name: '发送测试推送 (本机 + Bark)' }));
    act(() => answer({ channels: { bark: {} } }));
    await waitFor(() => expect(receipt()).toHaveTextContent(/^推送回执：桌面端原生: ok \| 微信 ClawBot: - \| Bark: -$/));
  });

  it('shows a failed push in the receipt, not the banner', async () => {
    fakeCollection<Reminder>(REMINDERS, [], {
      [TEST_PUSH]: () => {
        throw new Error('Bark 地址无法连接');
      },
    });
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: '发送测试推送 (本机 + Bark)' }));
    await waitFor(() => expect(receipt()).toHaveTextContent(/^推送回执：Bark 地址无法连接$/));
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

describe('a reminder firing while the page is open', () => {
  it('toasts and turns the row FIRED from the live events alone', async () => {
    FakeWebSocket.install();
    setAuthToken('qv_t');
    const engine = fakeCollection(REMINDERS, [reminder('due', { title: 'Take the pills' })], {
      'GET /api/v1/health': () => HEALTHY,
      'GET /api/v1/settings': () => ({ ui_locale: null, ui_theme: null }),
      'GET /api/v1/agents/sessions': () => [],
    });
    const user = userEvent.setup();
    renderWithProviders(<AppRoot sections={{ ...TEST_SECTIONS, reminders: RemindersSection }} />);
    await user.click(await screen.findByRole('button', { name: '提醒引擎' }));
    const row = within(await screen.findByText('Take the pills').then((title) => title.closest('li')!));
    expect(row.getByText('active')).toBeInTheDocument();
    await waitFor(() => expect(FakeWebSocket.opened.length).toBeGreaterThan(0));
    const socket = FakeWebSocket.last();
    act(() => socket.open());

    engine.records = [reminder('due', { title: 'Take the pills', status: 'fired', last_fired_at: '2026-12-14T10:30:01+08:00' })];
    act(() => {
      socket.receive(JSON.stringify({ event: 'notification.dispatch', payload: { title: 'Take the pills', body: 'two of them', reminder_id: 'due' } }));
      socket.receive(JSON.stringify({ event: 'reminder.fired', payload: { id: 'due' } }));
    });
    expect(await screen.findByRole('status', { name: 'Take the pills' })).toHaveTextContent('two of them');
    await waitFor(() => expect(within(screen.getByText('Take the pills', { selector: 'span' }).closest('li')!).getByText('fired')).toBeInTheDocument());
    expect(screen.getByText(/上次触发：2026\/12\/14 10:30/)).toBeInTheDocument();
  });
});
