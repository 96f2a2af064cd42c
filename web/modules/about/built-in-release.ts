import { toTraditional } from '../../core/locale/to-traditional';
import type { ChangelogRecord, ReleaseRecord } from './release-types';
import { CHANGELOG_URL, DOWNLOADS_URL, MIRROR_URL, REPOSITORY_URL, SITE_URL, SUPPORT_EMAIL } from './site-addresses';

// The release facts the page carries, shown whenever the site cannot be reached.

function inAllLocales(zh: string, en: string) {
  return { 'zh-CN': zh, 'zh-TW': toTraditional(zh), 'en-US': en };
}

export const BUILT_IN_RELEASE: ReleaseRecord = {
  app_name: 'Quorvell',
  latest_version: '0.1.0',
  released_at: '2026-12-10',
  website_url: SITE_URL,
  email: SUPPORT_EMAIL,
  repo_url: REPOSITORY_URL,
  changelog_url: CHANGELOG_URL,
  summary: inAllLocales(
    '首发版本：集成多模型 AI 对话与自动容灾、多品类投资助手与 F10 深度档案、K12 轻量学习辅导与 A4 打印、四大开发 Agent 指挥台、Obsidian 双向同步、四套主题皮肤、三语切换及原生桌面通知。',
    'Initial release featuring Multi-Model AI Chat with auto-failover, Multi-Asset Investing & F10 Profiles, K12 Study Companion with printable A4 PDFs, 4-Agent Coding Hub, Obsidian 2-Way Sync, 4 Visual Themes, 3 Languages, and Native Desktop Notifications.',
  ),
  downloads: {
    macos_arm64: {
      available: true,
      label: 'macOS (Apple Silicon M1/M2/M3/M4)',
      filename: 'Quorvell_0.1.0_aarch64.dmg',
      size: '~33 MB',
      url: `${DOWNLOADS_URL}/Quorvell_0.1.0_aarch64.dmg`,
      mirror_url: `${MIRROR_URL}/Quorvell_0.1.0_aarch64.dmg`,
    },
    macos_x64: { available: false, label: 'macOS (Intel x64)', filename: 'Quorvell_0.1.0_x64.dmg', url: '' },
    windows_x64: { available: false, label: 'Windows 10/11 (x64)', filename: 'Quorvell_0.1.0_x64-setup.exe', url: '' },
    linux_x64: { available: false, label: 'Linux (x64)', filename: 'quorvell_0.1.0_amd64.deb', url: '' },
  },
};

const CHANGES: [type: 'new' | 'improved' | 'fixed', zh: string, en: string][] = [
  [
    'new',
    '多模型 AI 对话与统一治理：支持 DeepSeek、智谱 GLM、通义千问、ChatGPT、Gemini、Claude 及自定义 API，支持同会话切换模型、超时自动切换、预置角色 Bot 与费用核算。',
    'Multi-Model AI Chat & Governance: Supports DeepSeek, GLM, Qwen, ChatGPT, Gemini, Claude, and custom APIs with mid-chat switching, auto-failover, role bots, and cost tracking.',
  ],
  [
    'new',
    '多品类投资助手与股票 F10 深度档案：覆盖 A 股、ETF、基金、黄金、期货、比特币与港美股，支持模糊搜索、AI 投资逻辑生成、三源 7×24 快讯降噪与机构目标价区间。',
    'Multi-Asset Investing & F10 Deep Profiles: Covers Stocks, ETFs, Funds, Gold, Futures, Crypto, and HK/US markets with fuzzy search, AI thesis generation, 24/7 news filtering, and analyst targets.',
  ],
  [
    'new',
    'K12 轻量学习辅导（小学/初中语数英）：校内 PDF/Word 资料离线 OCR 索引、全题型作答与智能批改、高清 A4 试卷 PDF 打印、手机拍照识题双模式讲题与微信作业转发存档。',
    'K12 Study Companion: Local OCR indexing for school PDF/Word files, all-type answer input & auto-grading, printable A4 PDF quizzes, photo tutoring, and WeChat homework archiving.',
  ],
  [
    'new',
    '四大开发 Agent 指挥台：统一管理 Antigravity、Codex、CodeBuddy 与 OpenCode，内置前置环境检测、高危指令多端审批与 Git Diff 审阅。',
    '4-Agent Coding Console: Unified control for Antigravity, Codex, CodeBuddy, and OpenCode with prerequisite diagnostics, multi-device approval gateway, and Git Diff review.',
  ],
  [
    'improved',
    '支持默认暗夜、简洁白色、科幻星际与可爱温馨四套主题皮肤，完整支持简体中文、繁體中文与 English 三语切换，及 Obsidian 预览/分屏/源码模式与侧栏实用工具箱。',
    '4 visual themes (Dark, Light, Sci-Fi, Cozy), 3 languages (zh-CN, zh-TW, en-US), Obsidian Preview/Split/Source modes, and pin-able sidebar toolbox widgets.',
  ],
  [
    'fixed',
    '优化 macOS 原生系统通知通道，通知统一以 Quorvell 身份展示，点击通知可直接唤起主窗口。',
    'Fixed macOS native notifications to dispatch cleanly under Quorvell identity and reopen the main window on click.',
  ],
];

export const BUILT_IN_CHANGELOG: ChangelogRecord = {
  app_name: 'Quorvell',
  updated_at: '2026-12-10',
  releases: [
    {
      version: '0.1.0',
      released_at: '2026-12-10',
      title: inAllLocales('首个正式预览版发布', 'Initial Public Release'),
      items: CHANGES.map(([type, zh, en]) => ({ type, text: inAllLocales(zh, en) })),
    },
  ],
};
