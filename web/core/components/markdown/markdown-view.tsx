import { useMemo } from 'react';
import { BlockView } from './block-view';
import { parseBlocks } from './markdown-blocks';

interface Props {
  text: string;
  /** A reply still arriving: a trailing unclosed fence already shows as code. */
  live?: boolean;
}

/**
 * Renders a message's Markdown as text, links and images only: raw markup shows as the characters
 * it is, links leave only for http(s) addresses, and remote images wait for the reader's click.
 */
export function MarkdownView({ text, live = false }: Props) {
  const blocks = useMemo(() => parseBlocks(text, live), [text, live]);
  return (
    <div className="space-y-2 text-sm leading-relaxed">
      {blocks.map((block, index) => (
        <BlockView key={index} block={block} />
      ))}
    </div>
  );
}
