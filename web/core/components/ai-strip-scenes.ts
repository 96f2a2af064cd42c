// What the AI feature strip says in each module that shows it, and which model route it reads.

export type StripScene = 'inbox' | 'clipper' | 'investing' | 'study' | 'software';
export type StripMode = 'active' | 'disabled' | 'fallback';

interface Description {
  zh: string;
  en: string;
}

interface SceneTexts {
  /** The feature id of the model route this scene's AI step uses. */
  feature: string;
  descriptions: Record<StripMode, Description>;
}

export const STRIP_SCENES: Record<StripScene, SceneTexts> = {
  inbox: {
    feature: 'inbox_triage',
    descriptions: {
      active: {
        zh: '新入箱内容与微信发来的消息将自动调用该模型生成摘要、推荐流转类型与优先级（失败时自动回退本地关键词规则）。',
        en: 'New captures & WeChat messages automatically use this model for AI summary, triage type & priority (with local rule fallback).',
      },
      disabled: {
        zh: '你已主动关闭本模块的 AI 自动赋能，当前仅使用本地关键词与 URL 正则极速分诊（零 Token 消耗）。',
        en: 'AI empowerment is turned off for this module; running local keyword & URL rules only (zero token spend).',
      },
      fallback: {
        zh: '当前按本地关键词与 URL 正则自动分诊；前往「大模型配置」启用任意大模型后，即可升级为 AI 智能摘要与分类。',
        en: 'Currently using local keyword & URL triage rules. Enable any LLM in LLM Models for AI summaries & routing.',
      },
    },
  },
  clipper: {
    feature: 'clipper_summary',
    descriptions: {
      active: {
        zh: '网页剪藏抓取正文后，会自动调用该模型提炼 3 条中文核心要点并生成精准标签写入 Obsidian Clippings/。',
        en: 'Clipped webpages automatically use this model to extract 3 key takeaways and tags into Obsidian Clippings/.',
      },
      disabled: {
        zh: '你已主动关闭网页剪藏 AI 摘要，当前仅截取正文开头并自动打基础标签（零 Token 消耗）。',
        en: 'AI summary is turned off for Web Clipper; using opening excerpt & basic tags only.',
      },
      fallback: {
        zh: '当前剪藏仅截取网页正文前几句作为摘要；在「大模型配置」启用模型后，将自动提炼 3 条结构化要点与智能标签。',
        en: 'Currently uses the opening sentences as summary. Configure an LLM in LLM Models for AI bullet takeaways & smart tags.',
      },
    },
  },
  investing: {
    feature: 'invest_analysis',
    descriptions: {
      active: {
        zh: '手动录入情报，或三源快讯预筛命中自选/赛道池时，会自动调用该模型结合你的持仓逻辑做利好/利空与传导链分析（无关快讯仍走本地降噪省 Token）。',
        en: 'Manual intel & watchlist-matched news feeds automatically invoke this model for bullish/bearish & thesis impact analysis (unrelated news stays local).',
      },
      disabled: {
        zh: '你已主动关闭投研催化 AI 分析，当前仅按本地标的/关键词打分（零 Token 消耗）。',
        en: 'AI catalyst analysis is turned off for Investing; using local keyword scoring only.',
      },
      fallback: {
        zh: '当前按标的简称/代码/板块关键词打分；在「大模型配置」启用模型后，将结合你的核心持仓逻辑做深度催化与传导链分析。',
        en: 'Currently scored by local ticker/tag/sentiment rules. Configure an LLM in LLM Models for thesis-aware catalyst impact analysis.',
      },
    },
  },
  study: {
    feature: 'study_quiz',
    descriptions: {
      active: {
        zh: '将结合你本地文件夹中的学校 PDF/Word 试卷与孩子错题本，严格按当前年级考纲生成贴合校内进度的针对性变式题与双模式讲解（所有调用自动计入大模型额度明细）。',
        en: 'Uses your local school PDF/Word materials & mistake notebook to generate grade-aligned targeted quizzes and dual-mode tutoring.',
      },
      disabled: {
        zh: 'K12 AI 出题赋能当前已关闭，出题将直接从本地资料抽取原题，不消耗大模型 Token。',
        en: 'K12 AI quiz generation is turned off; extracting directly from local materials with zero token spend.',
      },
      fallback: {
        zh: 'PDF/Word 资料本地解析与错题本完全免费；在「大模型配置」启用模型后，即可解锁贴合校内考法的 AI 针对性出题与苏格拉底讲题。',
        en: 'Local PDF/Word indexing & mistakes work offline. Configure an LLM in LLM Models to unlock targeted quiz generation & AI tutoring.',
      },
    },
  },
  software: {
    feature: 'software_guide',
    descriptions: {
      active: {
        zh: '点击「建安装文档」时，将优先调用该模型为对应软件自动撰写安装命令、初始化配置、常用 Demo 与排障指南写入 Obsidian（失败自动回退本地模板）。',
        en: 'Clicking Create Install Doc will first use this model to draft tailored install commands, setup steps & quick-start tips into Obsidian.',
      },
      disabled: {
        zh: '常用软件 AI 安装文档当前已关闭，新建文档将直接使用本地标准 Markdown 模板（零 Token 消耗）。',
        en: 'Software AI install guide is turned off; using local Markdown template with zero token spend.',
      },
      fallback: {
        zh: '当前使用本地标准 Markdown 模板生成安装文档；在「大模型配置」启用任意模型后，将优先由 AI 撰写专属安装与使用指南。',
        en: 'Currently uses the local Markdown template. Enable an LLM in LLM Models to generate AI-authored installation guides.',
      },
    },
  },
};
