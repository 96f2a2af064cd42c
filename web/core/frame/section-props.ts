import type { SectionId } from '../sections/section-ids';
import type { SectionProps } from './frame-types';

/** Everything the frame could hand over; `propsFor` picks each section's share. */
export type FrameState = Required<SectionProps>;

const PROPS_BY_SECTION: Record<SectionId, readonly (keyof SectionProps)[]> = {
  today: ['refreshSignal', 'onNavigate', 'onSelectInspect'],
  chat: ['refreshSignal', 'initialConversationId', 'onNavigate'],
  llm: ['refreshSignal', 'onNavigate'],
  study: ['refreshSignal', 'onNavigate'],
  inbox: ['refreshSignal', 'onNavigate', 'onSelectInspect'],
  todos: ['refreshSignal', 'onSelectInspect'],
  reminders: ['refreshSignal'],
  investing: ['refreshSignal', 'onNavigate', 'onSelectInspect'],
  business: ['refreshSignal', 'onNavigate', 'onSelectInspect'],
  agents: ['refreshSignal'],
  software: ['refreshSignal', 'onNavigate'],
  toolbox: [],
  costs: ['refreshSignal'],
  obsidian: ['refreshSignal', 'selectedDocId', 'health', 'onNavigate'],
  settings: ['health', 'onTokenChanged'],
  about: ['health'],
};

/** The props one section receives. */
export function propsFor(id: SectionId, state: FrameState): SectionProps {
  const props: Record<string, unknown> = {};
  for (const name of PROPS_BY_SECTION[id]) props[name] = state[name];
  return props as SectionProps;
}
