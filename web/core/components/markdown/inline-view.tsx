import type { ReactNode } from 'react';
import { ExternalLink } from './external-link';
import { parseInline, type Inline } from './markdown-inline';
import { RemoteImage } from './remote-image';

function renderNodes(nodes: Inline[]): ReactNode[] {
  return nodes.map((node, index) => {
    switch (node.kind) {
      case 'text':
        return node.text;
      case 'code':
        return (
          <code key={index} className="rounded bg-slate-800 px-1 py-0.5 font-mono text-[0.85em] text-indigo-200">
            {node.text}
          </code>
        );
      case 'bold':
        return (
          <strong key={index} className="font-semibold">
            {renderNodes(node.children)}
          </strong>
        );
      case 'strike':
        return <s key={index}>{renderNodes(node.children)}</s>;
      case 'em':
        return <em key={index}>{renderNodes(node.children)}</em>;
      case 'image':
        return <RemoteImage key={index} url={node.url} alt={node.alt} />;
      case 'link':
        return (
          <ExternalLink key={index} href={node.url}>
            {node.text || node.url}
          </ExternalLink>
        );
    }
  });
}

/** One line of text with its inline forms; everything else shows as the characters it is. */
export function InlineText({ text }: { text: string }) {
  return <>{renderNodes(parseInline(text))}</>;
}
