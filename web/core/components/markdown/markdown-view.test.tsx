import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../testing/fake-bridge';
import { GROWING_DOCUMENTS } from './growing-fixtures';
import { parseInline } from './markdown-inline';
import { MarkdownView } from './markdown-view';

// Counts how often lines are read, to show which blocks render again.
vi.mock('./markdown-inline', async (original) => {
  const actual = await original<typeof import('./markdown-inline')>();
  return { ...actual, parseInline: vi.fn(actual.parseInline) };
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  delete window.__QUORVELL_BRIDGE__;
});

const view = (text: string, live = false) => render(<MarkdownView text={text} live={live} />).container;

describe('MarkdownView blocks', () => {
  it.each<[string, string, (root: HTMLElement) => void]>([
    ['a lone "#" and blank is paragraph text', '# \nnext', (root) => {
      expect(root.querySelector('h3, h4, h5, h6')).toBeNull();
      expect(root.querySelector('p')).toHaveTextContent('#');
      expect(root).toHaveTextContent('next');
    }],
    ['headings of levels 1 to 4; five marks are text', '# One\n## Two\n### Three\n#### Four\n##### Five', () => {
      expect(screen.getAllByRole('heading').map((h) => [h.tagName, h.textContent])).toEqual([
        ['H3', 'One'], ['H4', 'Two'], ['H5', 'Three'], ['H6', 'Four'],
      ]);
      expect(screen.getByText('##### Five').tagName).toBe('SPAN');
    }],
    ['a short table row gets empty cells, a long one is cut', '| a | b | c |\n|---|:-:|---|\n| 1 |\n| 1 | 2 | 3 | 4 |', () => {
      const rows = screen.getAllByRole('row').map((row) => [...row.querySelectorAll('th, td')].map((c) => c.textContent));
      expect(rows).toEqual([['a', 'b', 'c'], ['1', '', ''], ['1', '2', '3']]);
    }],
    ['a table right after a paragraph line', 'Here:\n| k | v |\n| - | - |\n| x | y |\nafter', () => {
      expect(screen.getByRole('table')).toBeInTheDocument();
      expect(screen.getByText('after').closest('table')).toBeNull();
    }],
    ['ticked, unticked and plain bullet items', '- [x] done\n* [ ] open\n+ plain', () => {
      const [done, open] = screen.getAllByRole('checkbox') as HTMLInputElement[];
      expect([done!.checked, open!.checked]).toEqual([true, false]);
      expect(screen.getByText('done')).toHaveClass('line-through');
      expect(screen.getByText('open')).not.toHaveClass('line-through');
      expect(screen.getAllByRole('listitem')).toHaveLength(3);
    }],
    ['a numbered list keeps its first number', '3. three\n4. four', (root) => {
      expect(root.querySelector('ol')).toHaveAttribute('start', '3');
      expect(screen.getAllByRole('listitem').map((li) => li.textContent)).toEqual(['three', 'four']);
    }],
    ['quote lines are paragraphs; a rule; paragraph lines stay lines', '> a\n> b\n---\nline 1\nline 2\n\nline 3', (root) => {
      expect(root.querySelectorAll('blockquote p')).toHaveLength(2);
      expect(root.querySelector('hr')).not.toBeNull();
      const paragraphs = [...root.querySelectorAll(':scope > div > p')];
      expect(paragraphs.map((p) => [...p.children].map((line) => line.textContent))).toEqual([['line 1', 'line 2'], ['line 3']]);
    }],
    ['a fence with its language, one trailing line break dropped', 'a\n```ts\nconst x = 1;\n\n```\nb', (root) => {
      expect(root.querySelector('pre')).toHaveTextContent('const x = 1;');
      expect(root.querySelector('pre')!.textContent).toBe('const x = 1;\n');
      expect(screen.getByText('ts')).toBeInTheDocument();
    }],
    ['an unclosed fence is ordinary text', 'x\n```py\nprint(1)', (root) => {
      expect(root.querySelector('pre')).toBeNull();
      expect(root).toHaveTextContent('```py');
    }],
    ['inline forms, the first matching form winning', '`**a**` **b `c`** ~~d~~ *e* ***', (root) => {
      expect([...root.querySelectorAll('code')].map((c) => c.textContent)).toEqual(['**a**', 'c']);
      expect(root.querySelector('strong')).toHaveTextContent('b c');
      expect(root.querySelector('s')).toHaveTextContent('d');
      expect(root.querySelector('em')).toHaveTextContent('e');
      expect(root).toHaveTextContent('***');
    }],
  ])('%s', (_, text, check) => {
    check(view(text) as HTMLElement);
  });

  it('shows a trailing unclosed fence as code while the reply is live', () => {
    const root = view('Run:\n```sh\nmake te', true);
    expect(root.querySelector('pre')).toHaveTextContent('make te');
    expect(screen.getByText('sh')).toBeInTheDocument();
  });
});

describe('MarkdownView with hostile text', () => {
  const hostile = [
    '<script>alert(1)</script><img src=x onerror=alert(1)>',
    '[a](javascript:alert(1)) [b](JaVaScRiPt:alert(1)) [c]( javascript:alert(1)) [d](\tvbscript:msgbox)',
    '[e](data:text/html;base64,PHNjcmlwdD4=) [f](//evil.example/x) [g](file:///etc/passwd)',
    '![h](data:image/png;base64,AAAA) ![i](javascript:alert(1)) <a href="javascript:x" onclick="x">j</a>',
    '| <b onmouseover=x> |\n|---|\n| [k](https://ok.example/k) |',
    '```html\n<iframe src="https://evil.example"></iframe>\n```',
  ];

  it.each(hostile)('runs nothing and links only to the web without a referrer: %s', (text) => {
    const root = view(text);
    expect(root.querySelector('script, iframe, img, object, embed, style')).toBeNull();
    for (const element of root.querySelectorAll('*')) {
      for (const attribute of element.attributes) expect(attribute.name).not.toMatch(/^on/i);
    }
    for (const link of root.querySelectorAll('a')) {
      expect(new URL(link.getAttribute('href')!).protocol).toMatch(/^https?:$/);
      expect(link).toHaveAttribute('rel', 'noopener noreferrer');
      expect(link).toHaveAttribute('target', '_blank');
    }
  });

  it('keeps schemes other than the web as the text that was written', () => {
    view('[a](javascript:alert(1)) ![p](data:image/png;base64,AAAA)');
    expect(screen.queryByRole('link')).toBeNull();
    expect(screen.getByText('[a](javascript:alert(1)) ![p](data:image/png;base64,AAAA)')).toBeInTheDocument();
  });

  it('links web addresses in any case of scheme', () => {
    view('[docs](HTTPS://Example.com/a) and [plain](http://example.org)');
    expect(screen.getAllByRole('link').map((a) => a.getAttribute('href'))).toEqual([
      'https://example.com/a',
      'http://example.org/',
    ]);
  });

  it('holds a remote image behind a button naming its host, then loads that one image', () => {
    view('![chart](https://img.example.net/c.png?q=secret) ![other](http://two.example/o.png)');
    expect(document.querySelector('img')).toBeNull();
    expect(screen.getByText('chart · img.example.net')).toBeInTheDocument();
    fireEvent.click(screen.getAllByRole('button', { name: '加载图片' })[0]!);
    const image = screen.getByRole('img', { name: 'chart' });
    expect(image).toHaveAttribute('src', 'https://img.example.net/c.png?q=secret');
    expect(image).toHaveAttribute('loading', 'lazy');
    expect(image).toHaveAttribute('referrerpolicy', 'no-referrer');
    expect(screen.getAllByRole('button', { name: '加载图片' })).toHaveLength(1);
  });

  it('asks the desktop shell to open a link instead of opening a window', async () => {
    const bridge = installFakeBridge();
    const open = vi.fn();
    vi.stubGlobal('open', open);
    view('[site](https://example.com/page)');
    fireEvent.click(screen.getByRole('link', { name: 'site' }));
    await vi.waitFor(() => expect(bridge.calls).toEqual([{ command: 'open_external_url', args: { url: 'https://example.com/page' } }]));
    expect(open).not.toHaveBeenCalled();
  });

  it.each(['[', '*', '~', '`', '![', '[]('])('reads a 200 KB line of %j in one pass', (unit) => {
    const line = unit.repeat(Math.ceil(200_000 / unit.length));
    // Done within the runner's time limit: a reader that searched ahead from every mark would not be.
    expect(view(line).textContent).toBe(line);
  });
});

describe('MarkdownView while a reply grows', () => {
  it('reads again only the lines of the last block', () => {
    const readLines = vi.mocked(parseInline);
    const start = '# Title\n\nfirst paragraph\n\n- a\n- b\n\nlast';
    const { rerender } = render(<MarkdownView text={start} live />);
    readLines.mockClear();
    rerender(<MarkdownView text={`${start} words\nmore`} live />);
    expect(readLines.mock.calls.map(([line]) => line)).toEqual(['last words', 'more']);
    expect(screen.getByText('more')).toBeInTheDocument();
  });

  const drawnWhole = (text: string) => {
    const { container, unmount } = render(<MarkdownView text={text} live />);
    const drawn = container.firstElementChild!.cloneNode(true);
    unmount();
    return drawn;
  };

  it.each(GROWING_DOCUMENTS)('%s: drawn piece by piece as the whole text drawn at once', (_, text) => {
    const oneByOne = render(<MarkdownView text={text.slice(0, 1)} live />);
    for (let end = 2; end <= text.length; end++) {
      oneByOne.rerender(<MarkdownView text={text.slice(0, end)} live />);
      expect(oneByOne.container.firstElementChild).toEqual(drawnWhole(text.slice(0, end)));
    }
    oneByOne.unmount();
    const whole = drawnWhole(text);
    for (let split = 1; split < text.length; split++) {
      const inTwo = render(<MarkdownView text={text.slice(0, split)} live />);
      inTwo.rerender(<MarkdownView text={text} live />);
      expect(inTwo.container.firstElementChild).toEqual(whole);
      inTwo.unmount();
    }
  });
});

describe('MarkdownView code copy', () => {
  const copyButton = () => within(document.querySelector('div.overflow-hidden') as HTMLElement).getByRole('button');

  it('copies the code and reads Copied for 1,600 ms', async () => {
    const writeText = vi.fn(async () => {});
    vi.stubGlobal('navigator', { ...navigator, clipboard: { writeText } });
    vi.useFakeTimers();
    view('```\nls -la\n```');
    fireEvent.click(copyButton());
    await act(async () => {});
    expect(writeText).toHaveBeenCalledWith('ls -la');
    expect(copyButton()).toHaveTextContent('已复制');
    act(() => vi.advanceTimersByTime(1599));
    expect(copyButton()).toHaveTextContent('已复制');
    act(() => vi.advanceTimersByTime(1));
    expect(copyButton()).toHaveTextContent('复制');
  });

  it.each([
    ['the copy command works', true, '已复制'],
    ['the copy command fails too', false, '复制失败'],
  ])('without a clipboard API falls back to a hidden field: %s', async (_, works, label) => {
    vi.stubGlobal('navigator', { ...navigator, clipboard: undefined });
    const execCommand = vi.fn(() => works);
    Object.defineProperty(document, 'execCommand', { value: execCommand, configurable: true });
    view('```\nsecret\n```');
    fireEvent.click(copyButton());
    await vi.waitFor(() => expect(copyButton()).toHaveTextContent(label));
    expect(execCommand).toHaveBeenCalledWith('copy');
    expect(document.querySelector('textarea')).toBeNull();
  });
});
