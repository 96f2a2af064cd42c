import type { SectionId } from './section-ids';

// What a section shows until its own views are built.
export function SectionPlaceholder({ sectionId }: { sectionId: SectionId }) {
  return (
    <section aria-label={sectionId} className="qv-surface-card rounded-xl bg-slate-900 p-6">
      <h2 className="text-lg font-semibold">{sectionId}</h2>
    </section>
  );
}
