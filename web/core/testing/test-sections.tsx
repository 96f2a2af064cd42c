import { SECTION_IDS } from '../sections/section-ids';
import type { SectionTable } from '../sections/section-table';
import type { SectionProps } from '../frame/frame-types';

/** Sections that show the props they were given and use the frame's callbacks, for frame tests. */
export const TEST_SECTIONS = Object.fromEntries(
  SECTION_IDS.map((id) => [
    id,
    (props: SectionProps) => (
      <section aria-label={`section ${id}`}>
        <p>refresh {props.refreshSignal ?? '-'}</p>
        <p>doc {props.selectedDocId ?? '-'}</p>
        <p>conversation {props.initialConversationId ?? '-'}</p>
        <p>props {Object.keys(props).sort().join(',')}</p>
        {props.onSelectInspect && (
          <button type="button" onClick={() => props.onSelectInspect?.({ title: `${id} item`, body: 'line 1\nline 2' })}>
            inspect
          </button>
        )}
        {props.onNavigate && (
          <>
            <button type="button" onClick={() => props.onNavigate?.('obsidian', { docId: 'doc-9' })}>
              open note
            </button>
            <button type="button" onClick={() => props.onNavigate?.('chat', { conversationId: 'conv-3' })}>
              open chat
            </button>
          </>
        )}
      </section>
    ),
  ]),
) as SectionTable;
