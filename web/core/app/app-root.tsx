import { useState } from 'react';
import { SECTION_IDS, type SectionId } from '../sections/section-ids';
import type { SectionTable } from '../sections/section-table';

// Minimal frame: a section list and the active section. The full frame replaces it.
export function AppRoot({ sections }: { sections: SectionTable }) {
  const [active, setActive] = useState<SectionId>('today');
  const Active = sections[active];
  return (
    <div className="qv-shell-bg flex h-full">
      <nav className="flex w-48 flex-col gap-1 p-3">
        {SECTION_IDS.map((id) => (
          <button key={id} type="button" onClick={() => setActive(id)} aria-current={id === active}>
            {id}
          </button>
        ))}
      </nav>
      <main className="flex-1 p-4">
        <Active />
      </main>
    </div>
  );
}
