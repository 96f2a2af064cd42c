import { SECTION_IDS } from '../sections/section-ids';
import type { SectionTable } from '../sections/section-table';
import type { SectionProps } from '../frame/frame-types';

/** Sections that show their name and the props they were given, for frame tests. */
export const TEST_SECTIONS = Object.fromEntries(
  SECTION_IDS.map((id) => [
    id,
    (props: SectionProps) => (
      <section aria-label={`section ${id}`}>
        <p>refresh {props.refreshSignal ?? '-'}</p>
        <p>doc {props.selectedDocId ?? '-'}</p>
        <p>props {Object.keys(props).sort().join(',')}</p>
      </section>
    ),
  ]),
) as SectionTable;
