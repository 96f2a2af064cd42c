import { useLocale } from '../locale/locale-context';
import { featureLabel } from './feature-labels';
import { BADGE_CLASSES } from './tints';

/** A feature's name on a tint of its colour. */
export function FeatureBadge({ feature }: { feature: string }) {
  const { tx } = useLocale();
  const label = featureLabel(feature);
  return (
    <span
      className={`inline-flex shrink-0 items-center rounded-md border px-1.5 py-0.5 text-[11px] font-medium ${BADGE_CLASSES[label.tint]}`}
    >
      {tx(label.zh, label.en)}
    </span>
  );
}
