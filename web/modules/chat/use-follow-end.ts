import { useCallback, useEffect, useRef } from 'react';

/** How close to the end (in pixels) still counts as reading the end. */
const AT_END_PX = 64;

/**
 * Keeps the end of a scrolling area in view as content grows, but only while the reader is at the
 * end: scrolling up to read stops the following, coming back resumes it. `jump` goes to the end
 * whatever the reader was doing (sending, opening a conversation).
 */
export function useFollowEnd(contentKey: string) {
  const areaRef = useRef<HTMLDivElement>(null);
  const endRef = useRef<HTMLDivElement>(null);
  const atEnd = useRef(true);

  const onScroll = useCallback(() => {
    const element = areaRef.current;
    if (element) atEnd.current = element.scrollHeight - element.scrollTop - element.clientHeight <= AT_END_PX;
  }, []);

  const jump = useCallback(() => {
    atEnd.current = true;
    endRef.current?.scrollIntoView?.({ block: 'end' });
  }, []);

  useEffect(() => {
    if (atEnd.current) endRef.current?.scrollIntoView?.({ block: 'end' });
  }, [contentKey]);

  return { areaRef, endRef, onScroll, jump };
}
