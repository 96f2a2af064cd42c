import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { stubEngine } from '../testing/fake-engine';
import { renderWithProviders } from '../testing/render-app';
import { AiFeatureStrip } from './ai-feature-strip';

afterEach(() => {
  vi.unstubAllGlobals();
});

const DEEPSEEK = { configured: true, provider_name: 'DeepSeek', model: 'deepseek-chat' };
const NONE = { configured: false, provider_name: null, model: null };

function engineWith(defaultModel: object, routes: object[] | Error) {
  return stubEngine({
    'GET /api/v1/llm/active-default': () => defaultModel,
    'GET /api/v1/llm/feature-routing': () => {
      if (routes instanceof Error) throw routes;
      return routes;
    },
  });
}

describe('AiFeatureStrip', () => {
  it.each([
    {
      name: 'the default model serves the scene',
      defaultModel: DEEPSEEK,
      routes: [],
      badge: 'AI 增强已开启 · DeepSeek (deepseek-chat)',
      action: '调整模块模型',
      description: /自动调用该模型生成摘要/,
    },
    {
      name: 'a pinned route shows its own model even without a default',
      defaultModel: NONE,
      routes: [{ feature: 'inbox_triage', enabled: true, effective_mode: 'pinned', effective_provider_name: 'Kimi', effective_model: 'moonshot-v1' }],
      badge: '指定模型 · Kimi (moonshot-v1)',
      action: '调整模块模型',
      description: /自动调用该模型生成摘要/,
    },
    {
      name: 'a switched-off route wins over a configured default',
      defaultModel: DEEPSEEK,
      routes: [{ feature: 'inbox_triage', enabled: false, effective_mode: 'default' }],
      badge: 'AI 赋能已关闭 · 本地规则',
      action: '去开启 / 选模型',
      description: /你已主动关闭本模块的 AI 自动赋能/,
    },
    {
      name: 'no model and a failing route list fall back to local rules',
      defaultModel: NONE,
      routes: new Error('routes unavailable'),
      badge: '当前模式：本地规则引擎',
      action: '去配置大模型',
      description: /当前按本地关键词与 URL 正则自动分诊/,
    },
    {
      name: 'another feature’s route is ignored, and missing names show placeholders',
      defaultModel: { configured: true },
      routes: [{ feature: 'clipper_summary', enabled: false }],
      badge: 'AI 增强已开启 · LLM (-)',
      action: '调整模块模型',
      description: /自动调用该模型生成摘要/,
    },
  ])('$name', async ({ defaultModel, routes, badge, action, description }) => {
    engineWith(defaultModel, routes);
    const onConfigure = vi.fn();
    renderWithProviders(<AiFeatureStrip scene="inbox" onConfigure={onConfigure} />);
    const strip = await screen.findByRole('note', { name: badge });
    expect(strip).toHaveTextContent(description);
    await userEvent.click(screen.getByRole('button', { name: action }));
    expect(onConfigure).toHaveBeenCalledTimes(1);
  });

  it('reads the route of its own scene', async () => {
    engineWith(NONE, [{ feature: 'clipper_summary', enabled: false }]);
    renderWithProviders(<AiFeatureStrip scene="clipper" />);
    const strip = await screen.findByRole('note', { name: 'AI 赋能已关闭 · 本地规则' });
    expect(strip).toHaveTextContent('你已主动关闭网页剪藏 AI 摘要');
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('shows nothing while the default model is unknown or when asking for it fails', async () => {
    const requests = stubEngine({
      'GET /api/v1/llm/active-default': () => {
        throw new Error('engine busy');
      },
      'GET /api/v1/llm/feature-routing': () => [],
    });
    const { container } = renderWithProviders(<AiFeatureStrip scene="inbox" />);
    expect(container).toBeEmptyDOMElement();
    await waitFor(() => expect(requests.length).toBeGreaterThanOrEqual(2));
    await new Promise((settle) => setTimeout(settle, 0));
    expect(container).toBeEmptyDOMElement();
  });

  it('asks again when the refresh signal changes', async () => {
    engineWith(NONE, []);
    const { rerender } = renderWithProviders(<AiFeatureStrip scene="inbox" refreshSignal={1} />);
    await screen.findByRole('note', { name: '当前模式：本地规则引擎' });
    engineWith(DEEPSEEK, []);
    rerender(<AiFeatureStrip scene="inbox" refreshSignal={2} />);
    expect(await screen.findByRole('note', { name: 'AI 增强已开启 · DeepSeek (deepseek-chat)' })).toBeInTheDocument();
  });
});
