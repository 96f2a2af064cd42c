import { useLocale } from '../locale/locale-context';
import type { SectionId } from './section-ids';

// What a section shows until its own views are built.
export function SectionPlaceholder({ sectionId }: { sectionId: SectionId }) {
  const { t } = useLocale();
  const name = t(`nav.${sectionId}`);
  return (
    <section aria-label={name} className="qv-surface-card rounded-xl bg-slate-900 p-6">
      <h2 className="text-lg font-semibold">{name}</h2>
    </section>
  );
}
