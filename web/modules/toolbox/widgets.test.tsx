import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { requestsTo, stubEngine } from '../../core/testing/fake-engine';
import { renderWithProviders } from '../../core/testing/render-app';
import { CalculatorWidget } from './calculator-widget';
import { ConverterWidget } from './converter-widget';
import { FocusTimerWidget } from './focus-timer-widget';
import { QrCodeWidget } from './qr-code-widget';
import { TranslateWidget } from './translate-widget';
import { WeatherWidget } from './weather-widget';

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('CalculatorWidget', () => {
  it.each([
    { keys: ['(', '1', '2', '8', '+', '6', '4', ')', '×', '3', '='], result: '576' },
    { keys: ['7', '÷', '0', '='], result: '格式错误' },
    { keys: ['1', '.', '.', '2', '='], result: '格式错误' },
    { keys: ['9', '%', '4', '='], result: '1' },
    { keys: ['5', 'C'], result: '0' },
  ])('keys $keys show $result', async ({ keys, result }) => {
    renderWithProviders(<CalculatorWidget compact={false} />);
    const user = userEvent.setup();
    for (const key of keys) await user.click(screen.getByRole('button', { name: key }));
    expect(screen.getByRole('status', { name: '结果' })).toHaveTextContent(result);
  });

  it('evaluates on Enter, shows the live value beside the result, and restores a history entry', async () => {
    renderWithProviders(<CalculatorWidget compact={false} />);
    const user = userEvent.setup();
    const input = screen.getByRole('textbox', { name: '输入算式如 (128+64)*3' });
    await user.type(input, '0.1+0.2{Enter}');
    expect(screen.getByRole('status', { name: '结果' })).toHaveTextContent('0.3');
    await user.type(input, '*2');
    expect(screen.getByText('= 0.5')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '退格' }));
    await user.type(input, '3{Enter}');
    expect(screen.getByRole('status', { name: '结果' })).toHaveTextContent('0.7');
    await user.click(screen.getByRole('button', { name: '0.1+0.2 = 0.3' }));
    expect(input).toHaveValue('0.1+0.2');
    expect(screen.getByRole('status', { name: '结果' })).toHaveTextContent('0.3');
  });
});

describe('FocusTimerWidget', () => {
  it('counts down to a deadline, so a clock that jumps (a hidden tab) shows the true time left, then chimes once', async () => {
    vi.useFakeTimers({ toFake: ['Date', 'setInterval', 'clearInterval'] });
    vi.setSystemTime(new Date('2026-12-15T09:00:00Z'));
    const oscillators: string[] = [];
    const made = vi.fn();
    class FakeAudioContext {
      currentTime = 0;
      destination = {};
      constructor() {
        made();
      }
      createOscillator() {
        oscillators.push('made');
        return { type: '', frequency: { value: 0 }, connect: (node: unknown) => node, start: () => {}, stop: () => {} };
      }
      createGain() {
        return { gain: { setValueAtTime: () => {}, exponentialRampToValueAtTime: () => {} }, connect: (node: unknown) => node };
      }
    }
    vi.stubGlobal('AudioContext', FakeAudioContext);
    renderWithProviders(<FocusTimerWidget compact={false} />);
    const clock = screen.getByRole('timer');
    expect(clock).toHaveTextContent('25:00');
    expect(made).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: '开始专注' }));
    expect(made).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(1000));
    expect(clock).toHaveTextContent('24:59');

    // The tab sleeps ten minutes without ticking; the next tick reads the clock.
    act(() => {
      vi.setSystemTime(Date.now() + 10 * 60 * 1000);
      vi.advanceTimersByTime(1000);
    });
    expect(clock).toHaveTextContent('14:58');

    fireEvent.click(screen.getByRole('button', { name: '暂停' }));
    act(() => {
      vi.setSystemTime(Date.now() + 60 * 60 * 1000);
      vi.advanceTimersByTime(5000);
    });
    expect(clock).toHaveTextContent('14:58');

    fireEvent.click(screen.getByRole('button', { name: '开始专注' }));
    act(() => {
      vi.setSystemTime(Date.now() + 20 * 60 * 1000);
      vi.advanceTimersByTime(1000);
    });
    expect(clock).toHaveTextContent('00:00');
    expect(clock).toHaveClass('text-emerald-400');
    expect(screen.getByText('专注计时完成，休息一下吧！')).toBeInTheDocument();
    expect(screen.getByRole('progressbar')).toHaveAttribute('aria-valuenow', '100');
    expect(oscillators).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: '5m' }));
    expect(clock).toHaveTextContent('05:00');
    expect(screen.queryByText('专注计时完成，休息一下吧！')).toBeNull();
  });
});

describe('TranslateWidget', () => {
  it('translates with the model label, swaps from auto to Chinese-English and moves the output into the input', async () => {
    const requests = stubEngine({
      'POST /api/v1/toolbox/translate': () => ({ translated_text: '你好', engine: 'llm', model: 'qwen-max' }),
    });
    renderWithProviders(<TranslateWidget compact={false} />);
    const user = userEvent.setup();
    expect(screen.getByText('优先使用默认大模型，未配置时自动降级免费翻译')).toBeInTheDocument();
    await user.selectOptions(screen.getByRole('combobox', { name: '目标语言' }), 'zh-CN');
    await user.type(screen.getByRole('textbox', { name: '输入要翻译的文字（⌘+Enter 翻译）...' }), ' hello {Control>}{Enter}{/Control}');
    expect(await screen.findByRole('status', { name: '译文' })).toHaveTextContent('你好');
    expect(screen.getByText('AI · qwen-max')).toBeInTheDocument();
    expect(JSON.parse(String(requestsTo(requests, 'POST', '/api/v1/toolbox/translate')[0]!.body))).toEqual({ text: 'hello', source_lang: 'auto', target_lang: 'zh-CN' });

    await user.click(screen.getByRole('button', { name: '互换语言' }));
    expect(screen.getByRole('combobox', { name: '源语言' })).toHaveValue('zh-CN');
    expect(screen.getByRole('combobox', { name: '目标语言' })).toHaveValue('en');
    expect(screen.getByRole('textbox', { name: '输入要翻译的文字（⌘+Enter 翻译）...' })).toHaveValue('你好');
    expect(screen.queryByRole('status', { name: '译文' })).toBeNull();
  });

  it('labels the free service and shows a failure in the widget', async () => {
    let answer: () => unknown = () => ({ translated_text: 'Bonjour', engine: 'free', model: null });
    stubEngine({ 'POST /api/v1/toolbox/translate': () => answer() });
    renderWithProviders(<TranslateWidget compact />);
    const user = userEvent.setup();
    const input = screen.getByRole('textbox', { name: '输入要翻译的文字（⌘+Enter 翻译）...' });
    await user.type(input, 'Hello');
    await user.click(screen.getByRole('button', { name: '翻译' }));
    expect(await screen.findByText('免费引擎')).toBeInTheDocument();
    answer = () => {
      throw new Error('translation quota used up');
    };
    await user.click(screen.getByRole('button', { name: '翻译' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('translation quota used up');
  });
});

describe('ConverterWidget', () => {
  it.each(['1700000000', '1700000000000'])('reads %s as the same moment', async (stamp) => {
    renderWithProviders(<ConverterWidget />);
    const input = screen.getByRole('textbox', { name: '输入秒/毫秒时间戳' });
    fireEvent.change(input, { target: { value: stamp } });
    expect(screen.getByText('2023-11-14T22:13:20.000Z')).toBeInTheDocument();
    fireEvent.change(input, { target: { value: 'soon' } });
    expect(screen.getByText('请输入合法数字时间戳')).toBeInTheDocument();
  });

  it('encodes and decodes Base64, reports a bad input, and clears the output on a tab switch', async () => {
    renderWithProviders(<ConverterWidget />);
    const user = userEvent.setup();
    await user.click(screen.getByRole('button', { name: 'Base64' }));
    const input = screen.getByRole('textbox', { name: '输入明文或 Base64 字符串...' });
    await user.type(input, '你好');
    await user.click(screen.getByRole('button', { name: '编码' }));
    expect(screen.getByRole('status')).toHaveTextContent('5L2g5aW9');
    await user.clear(input);
    await user.type(input, '%%%');
    await user.click(screen.getByRole('button', { name: '解码' }));
    expect(screen.getByText('解码失败，请检查输入格式')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'URL' }));
    expect(screen.queryByText('解码失败，请检查输入格式')).toBeNull();
  });
});

describe('WeatherWidget', () => {
  const weather = (city: string, temperature: number) => ({
    city,
    country: 'CN',
    icon: 'rain',
    temperature_c: temperature,
    apparent_temperature_c: temperature - 2.4,
    condition_zh: '小雨',
    condition_en: 'Rain',
    humidity_pct: 81,
    wind_kmh: 12.5,
    daily: [
      { date: '2026-12-15', icon: 'rain', temp_min: 8.4, temp_max: 12.6 },
      { date: '2026-12-16', icon: 'sun', temp_min: 6, temp_max: 14 },
    ],
  });

  it('shows the stored city, keeps the last weather when a refresh fails, and changes city by quick button or form', async () => {
    let fail = false;
    const requests = stubEngine({
      'GET /api/v1/toolbox/weather': (request) => {
        if (fail) throw new Error('weather service timed out');
        const city = new URL(request.url, 'http://page.test').searchParams.get('city')!;
        return weather(city, city === 'Tokyo' ? 15 : 10.5);
      },
    });
    renderWithProviders(<WeatherWidget compact={false} />);
    const user = userEvent.setup();
    expect(await screen.findByText('11°C')).toBeInTheDocument();
    expect(screen.getByText('小雨 · 体感 8°')).toBeInTheDocument();
    expect(screen.getByText('今天')).toBeInTheDocument();
    expect(screen.getByText('12-16')).toBeInTheDocument();
    expect(screen.getByText('8°/13°')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '上海' })).toHaveAttribute('aria-pressed', 'true');

    fail = true;
    await user.click(screen.getByRole('button', { name: '刷新天气' }));
    await waitFor(() => expect(requests.some((r) => r.url.includes('refresh=true'))).toBe(true));
    expect(screen.getByText('11°C')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();

    fail = false;
    await user.click(screen.getByRole('button', { name: 'Tokyo' }));
    expect(await screen.findByText('15°C')).toBeInTheDocument();
    expect(localStorage.getItem('quorvell_toolbox_weather_city')).toBe('Tokyo');

    await user.click(screen.getByTitle('点击切换城市'));
    const cityInput = screen.getByRole('textbox', { name: '输入城市（如 上海 / Tokyo）' });
    expect(cityInput).toHaveFocus();
    await user.type(cityInput, '   {Enter}');
    expect(localStorage.getItem('quorvell_toolbox_weather_city')).toBe('Tokyo');
    await user.clear(cityInput);
    await user.type(cityInput, ' 成都 {Enter}');
    await waitFor(() => expect(screen.getByRole('button', { name: '成都' })).toHaveAttribute('aria-pressed', 'true'));
    expect(localStorage.getItem('quorvell_toolbox_weather_city')).toBe('成都');
  });

  it('shows the error only while it has no weather', async () => {
    stubEngine({
      'GET /api/v1/toolbox/weather': () => {
        throw new Error('weather source not configured');
      },
    });
    renderWithProviders(<WeatherWidget compact />);
    expect(await screen.findByRole('alert')).toHaveTextContent('weather source not configured');
  });
});

describe('QrCodeWidget', () => {
  it('sends the trimmed text at scale 6, shows the image with its download, and shows a failure', async () => {
    let fail = false;
    const requests = stubEngine({
      'POST /api/v1/toolbox/qrcode': () => {
        if (fail) throw new Error('text is too long for a QR code');
        return { svg_data_uri: 'data:image/svg+xml;base64,PHN2Zy8+' };
      },
    });
    renderWithProviders(<QrCodeWidget compact={false} />);
    const user = userEvent.setup();
    const text = screen.getByRole('textbox', { name: '输入任意网址、文本或 Wi-Fi 信息...' });
    await user.clear(text);
    await user.type(text, '  WIFI:T:WPA;S:home;;  ');
    await user.click(screen.getByRole('button', { name: '生成二维码' }));
    expect(await screen.findByRole('img', { name: 'Generated QR Code' })).toHaveAttribute('src', 'data:image/svg+xml;base64,PHN2Zy8+');
    expect(screen.getByRole('link', { name: '下载 SVG' })).toHaveAttribute('download', 'quorvell-qrcode.svg');
    expect(JSON.parse(String(requestsTo(requests, 'POST', '/api/v1/toolbox/qrcode')[0]!.body))).toEqual({ text: 'WIFI:T:WPA;S:home;;', scale: 6 });

    fail = true;
    await user.click(screen.getByRole('button', { name: '生成二维码' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('text is too long for a QR code');
    await user.clear(text);
    expect(screen.getByRole('button', { name: '生成二维码' })).toBeDisabled();
  });
});
