import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../core/testing/render-app';
import { DRAFT_PREFIX, keepDraft } from './note-drafts';
import { changeElsewhere, fakeNotesEngine, note, readsOf, savesIn } from './fake-notes-engine';
import { NotesPage } from './notes-page';

afterEach(() => {
  vi.unstubAllGlobals();
  window.innerWidth = 1024;
});

function renderPage(props: { refreshSignal?: number; selectedDocId?: string | null } = {}) {
  const onNavigate = vi.fn();
  const view = renderWithProviders(<NotesPage refreshSignal={0} onNavigate={onNavigate} {...props} />);
  return { ...view, onNavigate, user: userEvent.setup() };
}

const treeButton = async (name: string) =>
  within(await screen.findByRole('navigation', { name: '笔记目录' })).findByRole('button', { name });
const bodyField = () => screen.getByRole('textbox', { name: '笔记正文' }) as HTMLTextAreaElement;
const tagsField = () => screen.getByRole('textbox', { name: 'Tags:' }) as HTMLInputElement;
const notice = () => screen.getByRole('status');
const draftKeys = () => Object.keys(localStorage).filter((key) => key.startsWith(DRAFT_PREFIX));

async function openNote(user: ReturnType<typeof userEvent.setup>, id: string) {
  await user.click(await treeButton(`${id}.md`));
  return screen.findByRole('article', { name: `Note ${id}` });
}

/** Opens `id` in Source mode and replaces its body with `text`. */
async function editBody(user: ReturnType<typeof userEvent.setup>, id: string, text: string) {
  await openNote(user, id);
  await user.click(screen.getByRole('button', { name: '源码' }));
  fireEvent.change(bodyField(), { target: { value: text } });
}

describe('NotesPage tree', () => {
  it('shows a loading line until the first tree answer, then the tree with folders and their counts', async () => {
    let open = () => {};
    const gate = new Promise<void>((resolve) => (open = resolve));
    const { vault } = fakeNotesEngine([note('a')], { treeGate: gate });
    vault.tree.total_docs = 2;
    vault.tree.tree = [
      { name: 'Daily', path: 'Quorvell/Daily', is_dir: true, doc_count: 1, children: [{ name: 'a.md', path: 'Quorvell/Daily/a.md', is_dir: false, doc_id: 'a' }] },
      { name: 'huge.md', path: 'Quorvell/huge.md', is_dir: false },
    ];
    const { user } = renderPage();
    expect(await screen.findByText('正在读取笔记目录…')).toBeInTheDocument();
    expect(screen.queryByText(/尚未配置/)).toBeNull();
    await act(async () => open());
    expect(await screen.findByRole('heading', { name: 'Obsidian 知识库桥接（2 篇）' })).toBeInTheDocument();
    expect(screen.queryByText('正在读取笔记目录…')).toBeNull();
    expect(screen.getByText('Daily').parentElement).toHaveTextContent('Daily1');

    // A note listed without a document id (too large, not UTF-8) opens nothing.
    await user.click(await treeButton('huge.md'));
    expect(screen.getByText('从左侧目录选择一篇 Obsidian 笔记进行 Markdown 渲染预览或无损编辑')).toBeInTheDocument();
    await user.click(await treeButton('a.md'));
    expect(await screen.findByRole('article', { name: 'Note a' })).toBeInTheDocument();
    expect(await treeButton('a.md')).toHaveAttribute('aria-current', 'true');
  });

  it.each([
    { name: 'an unconfigured vault points at the settings', tree: { vault_configured: false, total_docs: 0, tree: [] }, shows: /尚未配置 Obsidian Vault 路径/ },
    { name: 'an empty managed folder says so', tree: { vault_configured: true, total_docs: 0, tree: [] }, shows: /受管目录暂无 Markdown 笔记/ },
    {
      name: 'an unavailable vault says why in the notice',
      tree: { vault_configured: true, total_docs: 0, tree: [], vault_error: 'Vault 文件夹不存在：/home/u/Notes' },
      shows: /Vault 文件夹不存在/,
    },
  ])('$name, and the header, reindex and clipper stay', async ({ tree, shows }) => {
    const { vault } = fakeNotesEngine([]);
    vault.tree = tree;
    renderPage();
    expect(await screen.findByText(shows)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '重建索引' })).toBeEnabled();
    expect(screen.getByRole('button', { name: '剪藏' })).toBeInTheDocument();
    if (tree.vault_error) {
      expect(notice()).toHaveTextContent(tree.vault_error);
      expect(screen.queryByText(/受管目录暂无/)).toBeNull();
    }
  });

  it('shows a reindex outcome and a refused reindex in the notice', async () => {
    const { vault } = fakeNotesEngine([note('a'), note('b')]);
    const { user } = renderPage();
    await user.click(await screen.findByRole('button', { name: '重建索引' }));
    expect(await screen.findByText('全量重建完成：索引 2 篇，清理 1 篇')).toBeInTheDocument();
    vault.reindexRefusal = 'Vault 当前不可用，索引保持不变。';
    await user.click(screen.getByRole('button', { name: '重建索引' }));
    await waitFor(() => expect(notice()).toHaveTextContent('Vault 当前不可用，索引保持不变。'));
  });
});

describe('NotesPage clipping', () => {
  it('holds save and reindex while a clip runs, then lists and opens the clipped note', async () => {
    let answer = () => {};
    const clipGate = new Promise<void>((resolve) => (answer = resolve));
    fakeNotesEngine([note('a')], { clipGate });
    const { user } = renderPage();
    await openNote(user, 'a');
    await user.type(screen.getByRole('textbox', { name: /输入文章 URL/ }), 'https://example.org/post{Enter}');
    expect(await screen.findByText('正在抓取网页正文并生成摘要...')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '重建索引' })).toBeDisabled();
    expect(screen.getByRole('button', { name: '回写 Frontmatter' })).toBeDisabled();

    await act(async () => answer());
    expect(await screen.findByRole('article', { name: 'Clipped page' })).toBeInTheDocument();
    expect(await treeButton('clipped.md')).toHaveAttribute('aria-current', 'true');
    expect(notice()).toHaveTextContent('已剪藏到 Quorvell/Clippings/clipped.md');
    expect(screen.getByRole('heading', { name: 'Obsidian 知识库桥接（2 篇）' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '重建索引' })).toBeEnabled();
  });
});

describe('NotesPage note view', () => {
  it('renders a hostile note as text: no markup, no script, no image fetched, embeds and relative images as typed', async () => {
    const body = [
      '# Title',
      '<script>window.__pwned = true</script>',
      '<img src=x onerror="window.__pwned = true">',
      '![[Attachments/photo.png]]',
      '![diagram](images/flow.png)',
      '[click](javascript:alert(1))',
    ].join('\n');
    fakeNotesEngine([note('a', { body, doc_type: 'clipping', tags: ['ai', 'daily'] })]);
    const { user } = renderPage();
    const article = await openNote(user, 'a');
    const rendered = within(article).getByRole('document', { name: '渲染预览' });
    expect(rendered.querySelector('script, img, iframe')).toBeNull();
    expect(within(rendered).queryByRole('link')).toBeNull();
    for (const line of ['<script>window.__pwned = true</script>', '![[Attachments/photo.png]]', '![diagram](images/flow.png)']) {
      expect(rendered).toHaveTextContent(line);
    }
    expect((window as { __pwned?: boolean }).__pwned).toBeUndefined();
    expect(within(article).getByText('Quorvell/a.md')).toBeInTheDocument();
    expect(within(article).getByText('clipping')).toBeInTheDocument();
    expect(tagsField()).toHaveValue('ai, daily');
  });

  it('keeps typed text across modes, shows the empty-note line, and opens a navigated note once', async () => {
    const { requests } = fakeNotesEngine([note('a'), note('b', { body: '  \n' })]);
    const { user, rerender } = renderPage({ selectedDocId: 'b' });
    expect(await screen.findByText('（空白笔记）')).toBeInTheDocument();
    rerender(<NotesPage refreshSignal={0} selectedDocId="a" />);
    await screen.findByRole('article', { name: 'Note a' });
    await user.click(screen.getByRole('button', { name: '分屏' }));
    fireEvent.change(bodyField(), { target: { value: '**bold** words' } });
    expect(screen.getByRole('document', { name: '渲染预览' }).querySelector('strong')).toHaveTextContent('bold');
    await user.click(screen.getByRole('button', { name: '预览' }));
    await user.click(screen.getByRole('button', { name: '源码' }));
    expect(bodyField()).toHaveValue('**bold** words');

    rerender(<NotesPage refreshSignal={0} selectedDocId="a" />);
    expect(readsOf(requests, 'a')).toBe(1);
    expect(bodyField()).toHaveValue('**bold** words');
  });
});

describe('NotesPage saving', () => {
  it.each([
    {
      name: 'unchanged body: only the tags, stray commas and blanks dropped',
      tags: ' ,ai ,, daily , ',
      body: null,
      sent: { tags: ['ai', 'daily'], base_sha256: 'a-v1' },
      button: '回写 Frontmatter',
      says: 'YAML Frontmatter 标签已无损写回磁盘。',
    },
    {
      name: 'edited body: the body and the version it was typed over',
      tags: 'ai',
      body: 'New text\n',
      sent: { tags: ['ai'], body: 'New text\n', base_sha256: 'a-v1' },
      button: '保存笔记与标签',
      says: '笔记正文与 YAML Frontmatter 已无损写回磁盘。',
    },
    {
      name: 'all tags cleared: an empty list',
      tags: ' , ',
      body: null,
      sent: { tags: [], base_sha256: 'a-v1' },
      button: '回写 Frontmatter',
      says: 'YAML Frontmatter 标签已无损写回磁盘。',
    },
  ])('$name', async ({ tags, body, sent, button, says }) => {
    const { requests } = fakeNotesEngine([note('a', { tags: ['old'] })]);
    const { user } = renderPage();
    await openNote(user, 'a');
    if (body !== null) {
      await user.click(screen.getByRole('button', { name: '源码' }));
      fireEvent.change(bodyField(), { target: { value: body } });
    }
    fireEvent.change(tagsField(), { target: { value: tags } });
    await user.click(screen.getByRole('button', { name: button }));
    expect(await screen.findByText(says)).toBeInTheDocument();
    expect(savesIn(requests)).toEqual([sent]);
    expect(tagsField()).toHaveValue(sent.tags.join(', '));
    expect(screen.getByRole('button', { name: '回写 Frontmatter' })).toBeEnabled();
    expect(draftKeys()).toEqual([]);
  });

  it.each([
    { name: '51 tags', tags: Array.from({ length: 51 }, (_, i) => `t${i}`).join(','), says: '标签最多 50 个。' },
    { name: 'a tag of 101 characters', tags: `ok, ${'标'.repeat(101)}`, says: '每个标签最多 100 个字符。' },
    { name: 'a control character', tags: 'one\ttwo', says: '标签不能包含换行或控制字符。' },
  ])('refuses $name before sending anything', async ({ tags, says }) => {
    const { requests } = fakeNotesEngine([note('a')]);
    const { user } = renderPage();
    await openNote(user, 'a');
    fireEvent.change(tagsField(), { target: { value: tags } });
    expect(screen.getByRole('alert')).toHaveTextContent(says);
    expect(tagsField()).toHaveAttribute('aria-invalid', 'true');
    expect(screen.getByRole('button', { name: '回写 Frontmatter' })).toBeDisabled();
    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    expect(savesIn(requests)).toEqual([]);
  });

  it('allows exactly 50 tags of 100 characters and saves them with Ctrl+S or Cmd+S', async () => {
    const { requests } = fakeNotesEngine([note('a')]);
    const { user } = renderPage();
    await openNote(user, 'a');
    // Characters, not UTF-16 units, are counted: an emoji is one character of two units.
    const fifty = Array.from({ length: 50 }, (_, i) => (i === 0 ? '😀'.repeat(100) : `${i}`.padEnd(100, '字')));
    fireEvent.change(tagsField(), { target: { value: fifty.join(', ') } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.keyDown(window, { key: 's', ctrlKey: true });
    await screen.findByText('YAML Frontmatter 标签已无损写回磁盘。');
    fireEvent.change(tagsField(), { target: { value: 'mac' } });
    const event = new KeyboardEvent('keydown', { key: 'S', metaKey: true, cancelable: true });
    act(() => void window.dispatchEvent(event));
    expect(event.defaultPrevented).toBe(true);
    await waitFor(() => expect(savesIn(requests).map((sent) => sent.tags)).toEqual([fifty, ['mac']]));
  });

  it('keeps the text and says why when the note changed elsewhere (409); discarding reads the new version', async () => {
    const { vault, requests } = fakeNotesEngine([note('a')]);
    const { user } = renderPage();
    await editBody(user, 'a', 'My careful edit');
    changeElsewhere(vault, 'a', 'Written in another editor');
    await user.click(screen.getByRole('button', { name: '保存笔记与标签' }));
    await waitFor(() => expect(notice()).toHaveTextContent('The note was changed elsewhere since it was opened'));
    expect(notice()).toHaveTextContent('你的正文仍在编辑框中，并已保存为草稿。');
    expect(bodyField()).toHaveValue('My careful edit');
    expect(savesIn(requests)[0]).toMatchObject({ body: 'My careful edit', base_sha256: 'a-v1' });
    expect(draftKeys()).toEqual([`${DRAFT_PREFIX}a`]);

    await user.click(screen.getByRole('button', { name: '放弃修改' }));
    await waitFor(() => expect(bodyField()).toHaveValue('Written in another editor'));
    expect(draftKeys()).toEqual([]);
    expect(screen.queryByRole('button', { name: '放弃修改' })).toBeNull();
  });
});

describe('NotesPage drafts', () => {
  it('restores a typed body on reopening, also after the page was closed, and saves it over its first version', async () => {
    const { vault, requests } = fakeNotesEngine([note('a'), note('b')]);
    const first = renderPage();
    await editBody(first.user, 'a', 'Half-written thought');
    await openNote(first.user, 'b');
    await openNote(first.user, 'a');
    expect(bodyField()).toHaveValue('Half-written thought');
    expect(notice()).toHaveTextContent('已恢复这篇笔记未保存的草稿。');
    first.unmount();

    changeElsewhere(vault, 'a', 'Changed while the page was closed');
    const second = renderPage();
    await openNote(second.user, 'a');
    await second.user.click(screen.getByRole('button', { name: '源码' }));
    expect(bodyField()).toHaveValue('Half-written thought');
    expect(notice()).toHaveTextContent('这篇笔记在草稿之后已在别处修改');
    await second.user.click(screen.getByRole('button', { name: '保存笔记与标签' }));
    await waitFor(() => expect(savesIn(requests)).toHaveLength(1));
    // The draft was typed over the first version, so the engine can refuse to overwrite the change.
    expect(savesIn(requests)[0]).toMatchObject({ body: 'Half-written thought', base_sha256: 'a-v1' });
  });

  it('keeps the newest 20 drafts and drops one whose text is typed back to the stored body', async () => {
    fakeNotesEngine([note('a')]);
    for (let i = 0; i < 20; i++) keepDraft(`old${i}`, { body: `draft ${i}` });
    const { user } = renderPage();
    await editBody(user, 'a', 'newest');
    expect(draftKeys()).toHaveLength(20);
    expect(localStorage.getItem(`${DRAFT_PREFIX}old0`)).toBeNull();
    expect(localStorage.getItem(`${DRAFT_PREFIX}old1`)).not.toBeNull();
    expect(JSON.parse(localStorage.getItem(`${DRAFT_PREFIX}a`)!)).toEqual({ body: 'newest', base_sha256: 'a-v1' });

    fireEvent.change(bodyField(), { target: { value: 'Body of a' } });
    expect(localStorage.getItem(`${DRAFT_PREFIX}a`)).toBeNull();
    expect(screen.getByRole('button', { name: '回写 Frontmatter' })).toBeInTheDocument();
  });
});

describe('NotesPage live changes', () => {
  it('re-reads the open note on a refresh, but not while its body is being edited', async () => {
    const { vault } = fakeNotesEngine([note('a', { tags: ['x'] })]);
    const { user, rerender } = renderPage({ refreshSignal: 1 });
    await openNote(user, 'a');
    await user.click(screen.getByRole('button', { name: '源码' }));
    changeElsewhere(vault, 'a', 'Outside edit one');
    rerender(<NotesPage refreshSignal={2} />);
    await waitFor(() => expect(bodyField()).toHaveValue('Outside edit one'));

    fireEvent.change(tagsField(), { target: { value: 'x, typed' } });
    fireEvent.change(bodyField(), { target: { value: 'Mine, unsaved' } });
    changeElsewhere(vault, 'a', 'Outside edit two');
    vault.tree = { ...vault.tree, total_docs: 7 };
    rerender(<NotesPage refreshSignal={3} />);
    expect(await screen.findByRole('heading', { name: 'Obsidian 知识库桥接（7 篇）' })).toBeInTheDocument();
    expect(bodyField()).toHaveValue('Mine, unsaved');
    expect(tagsField()).toHaveValue('x, typed');
  });

  it('keeps typed tags through a refresh that re-reads the body', async () => {
    const { vault } = fakeNotesEngine([note('a', { tags: ['x'] })]);
    const { user, rerender } = renderPage({ refreshSignal: 1 });
    await openNote(user, 'a');
    fireEvent.change(tagsField(), { target: { value: 'x, y' } });
    changeElsewhere(vault, 'a', 'Outside edit');
    rerender(<NotesPage refreshSignal={2} />);
    expect(await screen.findByText('Outside edit')).toBeInTheDocument();
    expect(tagsField()).toHaveValue('x, y');
  });
});

describe('NotesPage narrow layout', () => {
  it('offers no Split on a phone and shows a chosen Split as the source alone', async () => {
    fakeNotesEngine([note('a')]);
    const { user } = renderPage();
    await openNote(user, 'a');
    await user.click(screen.getByRole('button', { name: '分屏' }));
    expect(screen.getByRole('document', { name: '渲染预览' })).toBeInTheDocument();

    act(() => {
      window.innerWidth = 390;
      window.dispatchEvent(new Event('resize'));
    });
    expect(screen.queryByRole('button', { name: '分屏' })).toBeNull();
    expect(screen.getByRole('button', { name: '源码' })).toHaveAttribute('aria-pressed', 'true');
    expect(bodyField()).toBeInTheDocument();
    expect(screen.queryByRole('document', { name: '渲染预览' })).toBeNull();

    act(() => {
      window.innerWidth = 1280;
      window.dispatchEvent(new Event('resize'));
    });
    expect(screen.getByRole('button', { name: '分屏' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('document', { name: '渲染预览' })).toBeInTheDocument();
  });
});
