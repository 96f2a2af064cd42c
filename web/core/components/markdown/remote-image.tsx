import { ImageOff } from 'lucide-react';
import { useState } from 'react';
import { useLocale } from '../../locale/locale-context';

/**
 * A remote image held back until asked for: its address could carry text of the page to whoever
 * wrote it, so nothing is fetched before the reader chooses to load this one image.
 */
export function RemoteImage({ url, alt }: { url: string; alt: string }) {
  const { tx } = useLocale();
  const [loaded, setLoaded] = useState(false);
  if (loaded) {
    return (
      <img
        src={url}
        alt={alt}
        loading="lazy"
        referrerPolicy="no-referrer"
        className="my-1 block max-h-80 max-w-full rounded-lg object-contain"
      />
    );
  }
  const host = new URL(url).host;
  return (
    <span className="my-1 inline-flex max-w-full flex-wrap items-center gap-2 rounded-lg border border-dashed border-slate-600 bg-slate-800/50 px-2 py-1 align-middle text-xs text-slate-400">
      <ImageOff size={14} aria-hidden="true" className="shrink-0" />
      <span className="min-w-0 break-all">
        {alt ? `${alt} · ` : ''}
        {host}
      </span>
      <button
        type="button"
        onClick={() => setLoaded(true)}
        className="rounded border border-slate-600 px-1.5 py-0.5 text-slate-200 hover:bg-slate-700"
      >
        {tx('加载图片', 'Load image')}
      </button>
    </span>
  );
}
