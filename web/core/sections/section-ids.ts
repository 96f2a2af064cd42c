// The sixteen sections of the workbench, in the order of the wide-screen sidebar.
export const SECTION_IDS = [
  'today',
  'inbox',
  'todos',
  'reminders',
  'chat',
  'llm',
  'study',
  'agents',
  'investing',
  'business',
  'software',
  'toolbox',
  'costs',
  'obsidian',
  'settings',
  'about',
] as const;

export type SectionId = (typeof SECTION_IDS)[number];
