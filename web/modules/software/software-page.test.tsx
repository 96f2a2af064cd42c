import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { fakeCollection } from '../../core/testing/fake-collection';
import { renderWithProviders } from '../../core/testing/render-app';
import { SoftwarePage } from './software-page';
import type { GuideNote, SoftwareItem } from './software-types';

const SOFTWARE = '/api/v1/software';
afterEach(() => {
  vi.unstubAllGlobals();
});

const entry = (id: string, extra: Partial<SoftwareItem> = {}): SoftwareItem => ({
  id,
  name: `Tool ${id}`,
  category: 'dev',
  status: 'active',
  billing_cycle: 'free',
  price_amount: 0,
  price_currency: 'CNY',
  ...extra,
});

function renderPage() {
  const onNavigate = vi.fn();
  const view = renderWithProviders(<SoftwarePage refreshSignal={0} onNavigate={onNavigate} />);
  return { ...view, onNavigate, user: userEvent.setup() };
}

const card = (name: string) => within(screen.getByRole('article', { name }));
const newForm = () => within(screen.getByRole('form', { name: '收录软件' }));

describe('SoftwarePage cards', () => {
  it('shows each entry with its labels, account, vault, billing and renewal', async () => {
    fakeCollection(SOFTWARE, [
      entry('a', {
        category: 'ai',
        status: 'backup',
        official_url: 'https://cursor.com',
        account_identifier: 'ja***@gmail.com',
        vault_uri: 'bitwarden://item/42',
        billing_cycle: 'monthly',
        price_amount: 20,
        price_currency: 'USD',
        next_renewal_at: '2026-12-20T09:00:00+08:00',
      }),
      entry('b', { category: 'design', official_url: 'javascript:alert(1)' }),
    ]);
    renderPage();
    await screen.findByRole('article', { name: 'Tool a' });
    const first = card('Tool a');
    expect(first.getByText('AI 工具')).toBeInTheDocument();
    expect(first.getByText('备用 (Backup)')).toBeInTheDocument();
    expect(first.getByRole('link', { name: 'https://cursor.com' })).toHaveAttribute('target', '_blank');
    expect(first.getByText('账号：ja***@gmail.com')).toBeInTheDocument();
    expect(first.getByText('Vault: bitwarden://item/42')).toBeInTheDocument();
    expect(first.getByText('订阅：按月订阅 · 20 USD')).toBeInTheDocument();
    expect(first.getByText('续费 2026-12-20')).toHaveClass('text-amber-300');

    const second = card('Tool b');
    expect(second.getByText('design')).toBeInTheDocument();
    expect(second.queryByText('在用 (Active)')).toBeNull();
    expect(second.queryByRole('link')).toBeNull();
    expect(second.getByText('javascript:alert(1)')).toBeInTheDocument();
    expect(second.getByText('账号：未登记')).toBeInTheDocument();
    expect(second.getByText('订阅：免费 (Free) · 0 CNY')).toBeInTheDocument();
  });

  it('filters by category and shows the empty text once the list answered', async () => {
    const engine = fakeCollection<SoftwareItem>(SOFTWARE, []);
    const { user } = renderPage();
    expect(await screen.findByText('当前分类暂无收录软件')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'AI 工具' }));
    expect(screen.getByRole('button', { name: 'AI 工具' })).toHaveAttribute('aria-pressed', 'true');
    await waitFor(() =>
      expect(engine.requests.filter((r) => r.url.startsWith(`${SOFTWARE}?`)).map((r) => r.url)).toEqual([`${SOFTWARE}?category=all`, `${SOFTWARE}?category=ai`]),
    );
  });
});

describe('SoftwarePage forms', () => {
  it.each([
    { name: 'with a renewal date it promises the 7-day alert', date: '2026-12-31', message: '软件已录入，已自动创建续费前 7 天强提醒。', sent: { next_renewal_at: '2026-12-31' } },
    { name: 'without one it only says so', date: '', message: '软件已录入。', sent: { next_renewal_at: null } },
  ])('adding $name; name, texts, price and date clear, the choices stay', async ({ date, message, sent }) => {
    const engine = fakeCollection<SoftwareItem>(SOFTWARE, []);
    const { user } = renderPage();
    await screen.findByText('当前分类暂无收录软件');
    const form = newForm();
    expect(form.getByRole('button', { name: '收录软件' })).toBeDisabled();
    await user.type(form.getByRole('textbox', { name: '软件名称（如 Tailscale / Cursor）*' }), ' Cursor ');
    await user.selectOptions(form.getByRole('combobox', { name: '分类' }), 'ai');
    await user.selectOptions(form.getByRole('combobox', { name: '计费方式' }), 'yearly');
    await user.selectOptions(form.getByRole('combobox', { name: '币种' }), 'USD');
    await user.clear(form.getByRole('spinbutton', { name: '价格' }));
    await user.type(form.getByRole('spinbutton', { name: '价格' }), '192');
    await user.type(form.getByRole('textbox', { name: '脱敏账号标识' }), 'me***@mail.com');
    fireEvent.change(form.getByLabelText('下次续费日（自动提前7天提醒）'), { target: { value: date } });
    await user.click(form.getByRole('button', { name: '收录软件' }));

    expect(await screen.findByRole('status')).toHaveTextContent(message);
    expect(engine.bodies('POST')).toEqual([
      { name: 'Cursor', category: 'ai', billing_cycle: 'yearly', price_amount: 192, price_currency: 'USD', account_identifier: 'me***@mail.com', ...sent },
    ]);
    expect(form.getByRole('textbox', { name: '软件名称（如 Tailscale / Cursor）*' })).toHaveValue('');
    expect(form.getByRole('textbox', { name: '脱敏账号标识' })).toHaveValue('');
    expect(form.getByRole('spinbutton', { name: '价格' })).toHaveValue(0);
    expect(form.getByRole('combobox', { name: '计费方式' })).toHaveValue('yearly');
    expect(form.getByRole('combobox', { name: '币种' })).toHaveValue('USD');
  });

  it('an entry the engine refuses for a password shows its text and keeps what was typed', async () => {
    const engine = fakeCollection<SoftwareItem>(SOFTWARE, []);
    engine.refuse = (method) => (method === 'POST' ? 'account_identifier: looks like a password; store it in a password manager' : undefined);
    const { user } = renderPage();
    await screen.findByText('当前分类暂无收录软件');
    await user.type(newForm().getByRole('textbox', { name: '软件名称（如 Tailscale / Cursor）*' }), 'NAS');
    await user.type(newForm().getByRole('textbox', { name: '脱敏账号标识' }), 'admin password=hunter22');
    await user.click(newForm().getByRole('button', { name: '收录软件' }));
    expect(await screen.findByRole('status')).toHaveTextContent('account_identifier: looks like a password; store it in a password manager');
    expect(newForm().getByRole('textbox', { name: '脱敏账号标识' })).toHaveValue('admin password=hunter22');
  });

  it('saving an edit with the vault reference cleared sends null and removes it', async () => {
    const engine = fakeCollection(SOFTWARE, [entry('a', { vault_uri: 'bitwarden://item/1', next_renewal_at: '2027-01-05T00:00:00+08:00', status: 'backup' })]);
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '编辑软件' }));
    const editor = within(screen.getByRole('form', { name: '编辑软件资产' }));
    expect(editor.getByLabelText('下次续费日（自动提前7天提醒）')).toHaveValue('2027-01-05');
    expect(editor.getByRole('combobox', { name: '状态' })).toHaveValue('backup');
    await user.clear(editor.getByRole('textbox', { name: '密码库 URI' }));
    await user.click(editor.getByRole('button', { name: '保存修改' }));
    expect(await screen.findByRole('status')).toHaveTextContent('软件档案已更新。');
    expect(engine.bodies('PATCH')).toEqual([
      {
        name: 'Tool a',
        category: 'dev',
        status: 'backup',
        billing_cycle: 'free',
        price_amount: 0,
        price_currency: 'CNY',
        next_renewal_at: '2027-01-05',
        official_url: null,
        account_identifier: null,
        vault_uri: null,
      },
    ]);
    expect(screen.queryByRole('form', { name: '编辑软件资产' })).toBeNull();
    expect(card('Tool a').queryByText(/^Vault:/)).toBeNull();
  });
});

describe('SoftwarePage guides and installs', () => {
  it.each([
    { name: 'a model', note: { rel_path: 'Software/Tool a.md', generated_by_llm: true, model_used: 'qwen-max' }, message: '已由 AI (qwen-max) 生成安装文档：Software/Tool a.md' },
    { name: 'a model without a name', note: { rel_path: 'Software/Tool a.md', generated_by_llm: true, model_used: null }, message: '已由 AI 生成安装文档：Software/Tool a.md' },
    { name: 'the template', note: { rel_path: 'Software/Tool a.md', generated_by_llm: false, model_used: null }, message: '已按本地模板生成安装文档：Software/Tool a.md' },
  ])('a guide written by $name: marked while drafting, reported, then opened without a request', async ({ note, message }) => {
    let finish: (answer: GuideNote) => void = () => {};
    const engine = fakeCollection(SOFTWARE, [entry('a')], {
      [`POST ${SOFTWARE}/a/note`]: () =>
        new Promise<GuideNote>((resolve) => {
          finish = (answer) => {
            Object.assign(engine.records[0]!, { obsidian_note_id: 'doc-7' });
            resolve(answer);
          };
        }),
    });
    const { user, onNavigate } = renderPage();
    await user.click(await screen.findByRole('button', { name: 'AI 建安装文档' }));
    const drafting = screen.getByRole('button', { name: 'AI 撰写中...' });
    expect(drafting).toBeDisabled();
    expect(screen.getByRole('status')).toHaveTextContent('正在优先调用 AI 为「Tool a」撰写安装与使用指南...');
    await user.click(drafting);
    expect(engine.requests.filter((r) => r.url.endsWith('/note'))).toHaveLength(1);

    finish(note);
    expect(await screen.findByRole('button', { name: '查看安装指南' })).toBeEnabled();
    expect(screen.getByRole('status')).toHaveTextContent(message);
    await user.click(screen.getByRole('button', { name: '查看安装指南' }));
    expect(onNavigate).toHaveBeenCalledWith('obsidian', { docId: 'doc-7' });
    expect(engine.requests.filter((r) => r.url.endsWith('/note'))).toHaveLength(1);
  });

  it('a failing guide shows the engine text and frees the button', async () => {
    fakeCollection(SOFTWARE, [entry('a')], {
      [`POST ${SOFTWARE}/a/note`]: () => {
        throw new Error('no vault is set');
      },
    });
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: 'AI 建安装文档' }));
    expect(await screen.findByText('no vault is set')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'AI 建安装文档' })).toBeEnabled();
  });

  it('dispatching an install names the held run and opens the agents section', async () => {
    const engine = fakeCollection(SOFTWARE, [entry('a', { name: 'Tailscale' })], {
      [`POST ${SOFTWARE}/a/dispatch-install`]: () => ({ title: '安装 Tailscale' }),
    });
    const { user, onNavigate } = renderPage();
    await user.click(await screen.findByRole('button', { name: '派发 Agent 安装' }));
    expect(await screen.findByRole('status')).toHaveTextContent('已派发安装任务到 Agent 指挥台（待审批）：安装 Tailscale');
    expect(onNavigate).toHaveBeenCalledWith('agents');
    expect(engine.requests.find((r) => r.url.includes('dispatch-install'))!.url).toBe(`${SOFTWARE}/a/dispatch-install?provider=antigravity`);
  });
});
