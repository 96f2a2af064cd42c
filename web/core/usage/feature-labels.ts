import type { Tint } from './tints';

export interface FeatureLabel {
  zh: string;
  en: string;
  tint: Tint;
}

/** The AI features whose model calls the engine records, by feature id. */
export const FEATURE_LABELS: Record<string, FeatureLabel> = {
  chat: { zh: 'AI 多模型对话', en: 'AI Chat', tint: 'indigo' },
  chat_compact: { zh: '对话上下文压缩', en: 'Chat Compaction', tint: 'blue' },
  inbox_triage: { zh: '收件箱 AI 分诊', en: 'Inbox AI Triage', tint: 'emerald' },
  clipper_summary: { zh: '网页剪藏摘要', en: 'Web Clipper Summary', tint: 'sky' },
  invest_analysis: { zh: '投研催化分析', en: 'Investing Catalyst', tint: 'amber' },
  study_quiz: { zh: 'K12 针对性出题', en: 'K12 Quiz Gen', tint: 'teal' },
  study_tutor: { zh: 'K12 AI 讲题', en: 'K12 AI Tutor', tint: 'cyan' },
  study_vision: { zh: 'K12 视觉识题', en: 'K12 Vision OCR', tint: 'fuchsia' },
  toolbox_translate: { zh: '工具箱 AI 翻译', en: 'Toolbox Translate', tint: 'rose' },
  software_guide: { zh: '软件安装文档', en: 'Software Install Guide', tint: 'orange' },
  connectivity_test: { zh: '连通性测试', en: 'Connectivity Test', tint: 'slate' },
  internal: { zh: '内部 AI 调用', en: 'Internal AI', tint: 'violet' },
};

/** The label of a feature id; an id the table does not know is an internal call. */
export function featureLabel(feature: string): FeatureLabel {
  return Object.hasOwn(FEATURE_LABELS, feature) ? FEATURE_LABELS[feature]! : FEATURE_LABELS.internal!;
}
