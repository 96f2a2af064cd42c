/** The feature chips of the call log, in order; "internal_all" is every feature but chat. */
export const LOG_FEATURE_FILTERS: readonly { id: string; zh: string; en: string }[] = [
  { id: 'all', zh: '全部调用', en: 'All Calls' },
  { id: 'chat', zh: 'AI 对话', en: 'AI Chat' },
  { id: 'chat_compact', zh: '上下文压缩', en: 'Chat Compact' },
  { id: 'internal_all', zh: '全部内部 AI', en: 'All Internal AI' },
  { id: 'inbox_triage', zh: '收件箱分诊', en: 'Inbox Triage' },
  { id: 'clipper_summary', zh: '网页剪藏', en: 'Web Clipper' },
  { id: 'invest_analysis', zh: '投研分析', en: 'Investing' },
  { id: 'study_quiz', zh: 'K12 出题', en: 'K12 Quiz' },
  { id: 'study_tutor', zh: 'K12 讲题', en: 'K12 Tutor' },
  { id: 'study_vision', zh: 'K12 视觉识题', en: 'K12 Vision' },
  { id: 'toolbox_translate', zh: '工具箱翻译', en: 'Translate' },
  { id: 'connectivity_test', zh: '连通测试', en: 'Conn Test' },
];

/** The page size of the call log. */
export const LOG_PAGE_SIZE = 40;
