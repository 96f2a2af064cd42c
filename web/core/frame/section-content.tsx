import { ObsidianInstallBanner } from '../components/obsidian-install-banner';
import type { SectionId } from '../sections/section-ids';
import type { SectionTable } from '../sections/section-table';
import { propsFor, type FrameState } from './section-props';

interface Props {
  active: SectionId;
  sections: SectionTable;
  state: FrameState;
}

/** The notes hint (except on the notes section, which shows its own) and the active section. */
export function SectionContent({ active, sections, state }: Props) {
  const Section = sections[active];
  return (
    <>
      {active !== 'obsidian' && (
        <ObsidianInstallBanner
          health={state.health}
          dismissible
          onConfigure={() => state.onNavigate('settings')}
        />
      )}
      <Section key={active} {...propsFor(active, state)} />
    </>
  );
}
