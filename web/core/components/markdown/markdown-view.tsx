import { memo, useState } from 'react';
import { BlockView } from './block-view';
import { createGrowingReader } from './growing-blocks';
import type { GrowingText } from './growing-text';
import type { Block } from './markdown-blocks';

interface Props {
  /** The Markdown; a reply still arriving may come as a growing text, read from its unfinished end. */
  text: string | GrowingText;
  /** A reply still arriving: a trailing unclosed fence already shows as code. */
  live?: boolean;
}

/**
 * A group of blocks; a finished group keeps its array, so a growing reply passes over it whole.
 * Groups after the first sit in a box of their own, so the browser lays out a growing end without
 * walking every block before it; the first stays bare, so a short message is just its blocks.
 */
const BlockGroup = memo(function BlockGroup({ blocks, boxed }: { blocks: readonly Block[]; boxed: boolean }) {
  const views = blocks.map((block, index) => <BlockView key={index} block={block} />);
  return boxed ? <div className="space-y-2">{views}</div> : views;
});

/**
 * Renders a message's Markdown as text, links and images only: raw markup shows as the characters
 * it is, links leave only for http(s) addresses, and remote images wait for the reader's click.
 * While a reply grows only its unfinished end is read and drawn again.
 */
export function MarkdownView({ text, live = false }: Props) {
  const [read] = useState(createGrowingReader);
  const groups = read(text, live);
  return (
    <div className="space-y-2 text-sm leading-relaxed">
      {groups.map((blocks, index) => (
        <BlockGroup key={index} blocks={blocks} boxed={index > 0} />
      ))}
    </div>
  );
}
