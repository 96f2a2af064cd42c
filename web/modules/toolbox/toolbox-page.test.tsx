import { screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SidebarWidgets } from '../../core/frame/sidebar-widgets';
import { stubEngine } from '../../core/testing/fake-engine';
import { renderWithProviders } from '../../core/testing/render-app';
import { WIDGET_SWITCHES_KEY } from '../../core/toolbox/widget-switches';
import { WidgetTableContext } from '../../core/toolbox/widget-table';
import { ToolboxPage } from './toolbox-page';
import { TOOLBOX_WIDGETS } from './widget-catalogue';

afterEach(() => {
  vi.unstubAllGlobals();
});

const WEATHER = {
  city: '上海',
  country: 'CN',
  icon: 'sun',
  temperature_c: 21.6,
  apparent_temperature_c: 20.4,
  condition_zh: '晴',
  condition_en: 'Clear',
  humidity_pct: 40,
  wind_kmh: 9,
  daily: [],
};

/** The toolbox beside the inspector's widget area, as the frame shows them. */
function renderToolbox() {
  stubEngine({ 'GET /api/v1/toolbox/weather': () => WEATHER });
  const onOpenToolbox = vi.fn();
  renderWithProviders(
    <WidgetTableContext.Provider value={TOOLBOX_WIDGETS}>
      <ToolboxPage />
      <SidebarWidgets onOpenToolbox={onOpenToolbox} />
    </WidgetTableContext.Provider>,
  );
  return { user: userEvent.setup(), onOpenToolbox };
}

const catalogue = () => within(screen.getByRole('region', { name: '组件管理' }));
const catalogueCard = (name: string) => within(catalogue().getByRole('listitem', { name }));
const toolbox = () => within(screen.getByRole('region', { name: '工具箱' }));
const sidebar = () => within(screen.getByRole('region', { name: '快捷小工具' }));

describe('ToolboxPage switches', () => {
  it('starts from the defaults: five on, the weather pinned to the sidebar in its compact form', async () => {
    renderToolbox();
    expect(catalogue().getByText('已开启 5/6 · 已固定右侧栏 1 个')).toBeInTheDocument();
    expect(catalogueCard('开发编码换算').getByRole('button', { name: '开启该组件' })).toHaveAttribute('aria-pressed', 'false');
    expect(toolbox().queryByRole('article', { name: '开发编码换算' })).toBeNull();
    const pinnedWeather = within(sidebar().getByRole('article', { name: '实时天气' }));
    expect(await pinnedWeather.findByText('22°C')).toBeInTheDocument();
    expect(pinnedWeather.queryByRole('button', { name: 'Tokyo' })).toBeNull();
  });

  it('pinning a disabled widget enables it and shows it in the sidebar; disabling a pinned one removes both', async () => {
    const { user } = renderToolbox();
    await user.click(catalogueCard('开发编码换算').getByRole('button', { name: '添加到右侧上下文侧栏' }));
    expect(catalogue().getByText('已开启 6/6 · 已固定右侧栏 2 个')).toBeInTheDocument();
    expect(catalogueCard('开发编码换算').getByText('右侧栏')).toBeInTheDocument();
    expect(toolbox().getByRole('article', { name: '开发编码换算' })).toBeInTheDocument();
    expect(sidebar().getByRole('article', { name: '开发编码换算' })).toBeInTheDocument();

    await user.click(catalogueCard('实时天气').getByRole('button', { name: '停用该组件' }));
    expect(sidebar().queryByRole('article', { name: '实时天气' })).toBeNull();
    expect(catalogue().getByText('已开启 5/6 · 已固定右侧栏 1 个')).toBeInTheDocument();
    expect(JSON.parse(localStorage.getItem(WIDGET_SWITCHES_KEY)!)[0]).toEqual({ id: 'weather', enabled: false, pinnedToSidebar: false });

    await user.click(sidebar().getByRole('button', { name: '从右侧栏移除（保留在工具箱）' }));
    expect(sidebar().getByRole('button', { name: /尚未固定小工具到右侧栏/ })).toBeInTheDocument();
    expect(toolbox().getByRole('article', { name: '开发编码换算' })).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: '恢复默认配置' }));
    expect(catalogue().getByText('已开启 5/6 · 已固定右侧栏 1 个')).toBeInTheDocument();
  });

  it('a stored list without the converter gives it its defaults; all disabled shows the dashed hint', async () => {
    localStorage.setItem(
      WIDGET_SWITCHES_KEY,
      JSON.stringify(['weather', 'translate', 'calculator', 'qrcode', 'pomodoro'].map((id) => ({ id, enabled: false, pinnedToSidebar: false }))),
    );
    renderToolbox();
    expect(catalogue().getByText('已开启 0/6 · 已固定右侧栏 0 个')).toBeInTheDocument();
    expect(screen.getByText('当前未开启任何小工具，请在上方组件管理中点击电源按钮开启。')).toBeInTheDocument();
  });

  it('a change in another tab reaches this one through the storage event', async () => {
    renderToolbox();
    localStorage.setItem(WIDGET_SWITCHES_KEY, JSON.stringify([{ id: 'weather', enabled: false, pinnedToSidebar: false }]));
    window.dispatchEvent(new StorageEvent('storage', { key: WIDGET_SWITCHES_KEY }));
    expect(await catalogue().findByText('已开启 4/6 · 已固定右侧栏 0 个')).toBeInTheDocument();
  });
});
