import type { SectionId } from '../sections/section-ids';

/** What the palette offers before anything is typed: one jump per section, in this order. */
export const QUICK_JUMPS: readonly { id: SectionId; zh: string; en: string }[] = [
  { id: 'today', zh: '前往今日驾驶舱（晨报与复盘）', en: 'Go to Today Cockpit (Brief & Review)' },
  { id: 'chat', zh: '前往 AI 多模型对话（支持切换大模型）', en: 'Go to AI Multi-Model Chat' },
  {
    id: 'llm',
    zh: '前往大模型配置（DeepSeek / GLM / 千问 / ChatGPT / Gemini / Claude / 自定义）',
    en: 'Go to LLM Models Configuration',
  },
  {
    id: 'study',
    zh: '前往 K12 学习辅导（校内资料库 / 针对性出题 / 错题本 / AI 讲题）',
    en: 'Go to K12 Study Companion',
  },
  { id: 'inbox', zh: '前往全局收件箱', en: 'Go to Global Inbox' },
  { id: 'todos', zh: '前往待办任务 (Todos)', en: 'Go to Todos' },
  { id: 'investing', zh: '前往投资助手（自选/催化/交易计划）', en: 'Go to Investing Assistant' },
  { id: 'business', zh: '前往商业模块（漏斗/项目/人脉 CRM）', en: 'Go to Business & CRM' },
  {
    id: 'agents',
    zh: '前往开发 Agent 指挥台（Antigravity / Codex / CodeBuddy）',
    en: 'Go to Dev Agent Hub',
  },
  { id: 'software', zh: '前往常用软件资产库（安装流/脱敏账号/续费）', en: 'Go to Software Catalog' },
  {
    id: 'toolbox',
    zh: '前往实用工具箱（天气/翻译/计算器/二维码/倒计时）',
    en: 'Go to Toolbox (Weather, Translate, Calculator, QR)',
  },
  { id: 'costs', zh: '前往轻量成本与订阅账本', en: 'Go to Cost Ledger' },
  { id: 'reminders', zh: '前往提醒与推送测试', en: 'Go to Reminders Engine' },
  { id: 'obsidian', zh: '前往 Obsidian 知识库', en: 'Go to Obsidian Notes' },
  { id: 'settings', zh: '前往设置、皮肤、大模型与手机配对', en: 'Go to Settings, Themes & LLM Config' },
  {
    id: 'about',
    zh: '关于 Quorvell（简介、官网、版本与更新日志）',
    en: 'About Quorvell (Intro, Website, Version & Changelog)',
  },
];
