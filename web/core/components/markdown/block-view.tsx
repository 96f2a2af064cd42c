import { memo } from 'react';
import { CodeBlock } from './code-block';
import { InlineText } from './inline-view';
import type { Block, ListItem } from './markdown-blocks';

const HEADING_CLASS: Record<number, string> = {
  1: 'text-xl font-bold',
  2: 'text-lg font-bold',
  3: 'text-sm font-semibold',
  4: 'text-sm font-semibold',
};

function Item({ item }: { item: ListItem }) {
  const indent = item.depth > 0 ? { marginLeft: `${item.depth * 1.25}rem` } : undefined;
  if (item.checked === null) {
    return (
      <li style={indent} className="break-words">
        <InlineText text={item.text} />
      </li>
    );
  }
  return (
    <li style={indent} className="flex list-none items-start gap-2 break-words">
      <input type="checkbox" checked={item.checked} readOnly disabled className="mt-1" aria-label={item.text} />
      <span className={item.checked ? 'text-slate-400 line-through' : undefined}>
        <InlineText text={item.text} />
      </span>
    </li>
  );
}

function BlockContent({ block }: { block: Block }) {
  switch (block.kind) {
    case 'code':
      return <CodeBlock language={block.language} code={block.code} />;
    case 'heading': {
      const Tag = `h${Math.min(block.level + 2, 6)}` as 'h3';
      return (
        <Tag className={HEADING_CLASS[block.level]}>
          <InlineText text={block.text} />
        </Tag>
      );
    }
    case 'table':
      return (
        <div className="overflow-x-auto">
          <table className="min-w-full border-collapse text-sm">
            <thead>
              <tr>
                {block.header.map((cell, column) => (
                  <th key={column} className="border border-slate-700 bg-slate-800/60 px-2 py-1 text-left font-semibold">
                    <InlineText text={cell} />
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {block.rows.map((row, rowIndex) => (
                <tr key={rowIndex}>
                  {row.map((cell, column) => (
                    <td key={column} className="border border-slate-700 px-2 py-1 align-top">
                      <InlineText text={cell} />
                    </td>
                  ))}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      );
    case 'bullets':
      return (
        <ul className="list-disc space-y-0.5 pl-5">
          {block.items.map((item, index) => (
            <Item key={index} item={item} />
          ))}
        </ul>
      );
    case 'numbered':
      return (
        <ol start={block.start} className="list-decimal space-y-0.5 pl-5">
          {block.items.map((item, index) => (
            <Item key={index} item={item} />
          ))}
        </ol>
      );
    case 'quote':
      return (
        <blockquote className="space-y-1 border-l-4 border-indigo-500/60 pl-3 text-slate-300">
          {block.lines.map((line, index) => (
            <p key={index} className="break-words">
              <InlineText text={line} />
            </p>
          ))}
        </blockquote>
      );
    case 'rule':
      return <hr className="border-slate-700" />;
    case 'paragraph':
      return (
        <p className="break-words [overflow-wrap:anywhere]">
          {block.lines.map((line, index) => (
            <span key={index} className="block">
              <InlineText text={line} />
            </span>
          ))}
        </p>
      );
  }
}

/** One block; it renders again only when its own text changed, so a growing reply redraws its end. */
export const BlockView = memo(
  BlockContent,
  (before, after) => before.block.kind === after.block.kind && before.block.source === after.block.source,
);
