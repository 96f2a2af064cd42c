import { ESLint } from 'eslint';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const web = join(import.meta.dirname, '../../..');

describe('the lint rule against raw HTML in chat and the Markdown view', () => {
  const eslint = new ESLint({ cwd: web });
  const sample = [
    'export const A = (p: { h: string }) => <div dangerouslySetInnerHTML={{ __html: p.h }} />;',
    "export const B = (p: { h: string }) => ({ dangerouslySetInnerHTML: { __html: p.h } });",
    'export function c(el: HTMLElement, h: string) { el.innerHTML = h; el.insertAdjacentHTML("beforeend", h); }',
  ].join('\n');

  it.each([
    ['modules/chat/sample.tsx', 4],
    ['core/components/markdown/sample.tsx', 4],
    ['modules/todos/sample.tsx', 0],
  ])('reports every way in for %s', async (file, count) => {
    const [result] = await eslint.lintText(sample, { filePath: join(web, file) });
    const found = result!.messages.filter((message) => message.ruleId === 'no-restricted-syntax');
    expect(found).toHaveLength(count);
  });
});
