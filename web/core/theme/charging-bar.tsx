/** A bar that fills to 82 % at 65 % of its 1.15 s run and to full at the end. */
export function ChargingBar({ track, fill }: { track: string; fill: string }) {
  return (
    <div className={`h-1.5 w-64 overflow-hidden rounded-full ${track}`}>
      <div className={`qv-charge h-full rounded-full ${fill}`} />
    </div>
  );
}
