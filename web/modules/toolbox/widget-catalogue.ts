import { Binary, Calculator, CloudSun, Languages, QrCode, Timer } from 'lucide-react';
import type { WidgetTable } from '../../core/toolbox/widget-table';
import { CalculatorWidget } from './calculator-widget';
import { ConverterWidget } from './converter-widget';
import { FocusTimerWidget } from './focus-timer-widget';
import { QrCodeWidget } from './qr-code-widget';
import { TranslateWidget } from './translate-widget';
import { WeatherWidget } from './weather-widget';

/** The six toolbox widgets; the page entry hands them to the frame for the inspector. */
export const TOOLBOX_WIDGETS: Required<WidgetTable> = {
  weather: {
    icon: CloudSun,
    accent: 'text-amber-400',
    name: { zh: '实时天气', en: 'Live Weather' },
    description: { zh: '自由切换城市，展示实时温湿度、体感风速与未来 3 天预报', en: 'Live temperature, humidity, wind & 3-day forecast for any city' },
    View: WeatherWidget,
  },
  translate: {
    icon: Languages,
    accent: 'text-sky-400',
    name: { zh: '快捷翻译', en: 'Quick Translate' },
    description: { zh: '中英日韩等多语互译，优先调用默认大模型，未配置时自动降级免费翻译', en: 'Multi-language translation via default LLM with automatic free fallback' },
    View: TranslateWidget,
  },
  calculator: {
    icon: Calculator,
    accent: 'text-indigo-400',
    name: { zh: '计算器', en: 'Calculator' },
    description: { zh: '支持键盘算式输入、括号运算与历史记录复用的离线计算器', en: 'Offline calculator with keypad, expression input & history' },
    View: CalculatorWidget,
  },
  qrcode: {
    icon: QrCode,
    accent: 'text-emerald-400',
    name: { zh: '二维码生成', en: 'QR Code Generator' },
    description: { zh: '输入网址或文字离线生成高清矢量二维码，支持下载 SVG', en: 'Offline local SVG QR code generator with 1-click download' },
    View: QrCodeWidget,
  },
  pomodoro: {
    icon: Timer,
    accent: 'text-rose-400',
    name: { zh: '专注倒计时', en: 'Focus Timer' },
    description: { zh: '轻量番茄钟（5/15/25/45 分钟），结束自动提示音', en: 'Lightweight Pomodoro timer with presets & chime' },
    View: FocusTimerWidget,
  },
  converter: {
    icon: Binary,
    accent: 'text-cyan-400',
    name: { zh: '开发编码换算', en: 'Dev Converter' },
    description: { zh: 'Unix 时间戳转换、Base64 与 URL 编解码离线速查', en: 'Offline Unix timestamp, Base64 & URL encoder/decoder' },
    View: ConverterWidget,
  },
};
