/** Starter prompts shown when no bot with its own applies: [zh, en] pairs. */
export const DEFAULT_STARTERS: readonly (readonly [string, string])[] = [
  ['帮我拆解今天最重要且最容易产出的 3 件事', 'Break down my top 3 highest-impact tasks for today'],
  ['帮我从商业模式、护城河与风险三个维度分析一个项目想法', 'Analyze a startup idea by monetization, moat, and risks'],
  ['把下面这段零散思路整理成结构清晰的行动清单', 'Turn rough notes into a clear, actionable checklist'],
  ['用简洁专业的双语风格帮我润色一封对外沟通邮件', 'Polish a concise bilingual business outreach email'],
];
