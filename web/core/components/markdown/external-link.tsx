import type { MouseEvent, ReactNode } from 'react';
import { isDesktopShell, openExternal } from '../../api/desktop-bridge';

/**
 * A link that leaves the page: a new browsing context without opener or referrer. The desktop
 * shell's web view opens no windows, so there a click asks the shell to open the address.
 */
export function ExternalLink({ href, children }: { href: string; children: ReactNode }) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopShell()) return;
    event.preventDefault();
    void openExternal(href);
  };
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      onClick={onClick}
      className="break-all text-indigo-300 underline decoration-indigo-400/50 underline-offset-2 hover:text-indigo-200"
    >
      {children}
    </a>
  );
}
