/** The hue in degrees of a computed `oklab(...)` or `oklch(...)` colour (amber lies near 70), or NaN. */
export function hueOf(colour: string): number {
  const [, space, , a, b] = /^(oklab|oklch)\((\S+) (\S+) ([^\s)]+)/.exec(colour) ?? [];
  if (space === 'oklch') return Number(b);
  if (space === 'oklab') return (Math.atan2(Number(b), Number(a)) * 180) / Math.PI;
  return NaN;
}
