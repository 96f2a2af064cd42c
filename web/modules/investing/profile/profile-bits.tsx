// Small pieces the profile's sections share: titles, a scrolling table box, outside links, tones.
import type { ReactNode } from 'react';
import { openExternal } from '../../../core/api/desktop-bridge';
import { webAddress } from './web-address';

export function SectionTitle({ children }: { children: ReactNode }) {
  return <h3 className="mb-2 text-sm font-semibold text-slate-200">{children}</h3>;
}

export const CELL = 'px-2 py-1.5 whitespace-nowrap';

/** A table with its column headings, scrolling sideways inside its own box on a narrow screen. */
export function TableBox({ label, headings, children }: { label: string; headings: string[]; children: ReactNode }) {
  return (
    <div className="overflow-x-auto rounded-lg border border-slate-800">
      <table aria-label={label} className="w-full min-w-max text-left text-xs">
        <thead>
          <tr>
            {headings.map((heading) => (
              <th key={heading} className={`${CELL} font-medium text-slate-400`}>
                {heading}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}

/** Text that opens its address outside when it has a web one; otherwise plain text. */
export function OutsideLink({ url, children }: { url: string | null | undefined; children: ReactNode }) {
  const address = webAddress(url);
  if (!address) return <>{children}</>;
  return (
    <a
      href={address}
      onClick={(event) => {
        event.preventDefault();
        void openExternal(address);
      }}
      className="text-indigo-300 underline-offset-2 hover:underline"
    >
      {children}
    </a>
  );
}

/** Red for a rise, green for a fall, grey when there is no value. */
export function trendTone(value: number | null | undefined, up: boolean): string {
  if (value == null || !Number.isFinite(value)) return 'text-slate-400';
  return up ? 'text-rose-400' : 'text-emerald-400';
}
