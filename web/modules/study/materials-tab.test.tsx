import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../core/testing/fake-fetch';
import { renderWithProviders } from '../../core/testing/render-app';
import { fakeStudyEngine, held, material } from './fake-study-engine';
import { StudyModule } from './study-module';
import type { StudyMaterial } from './study-types';

const createObjectURL = vi.fn(() => 'blob:original');
const revokeObjectURL = vi.fn();
beforeEach(() => {
  createObjectURL.mockClear();
  revokeObjectURL.mockClear();
  Object.assign(URL, { createObjectURL, revokeObjectURL });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

async function openMaterials() {
  const user = userEvent.setup();
  renderWithProviders(<StudyModule refreshSignal={0} />);
  await user.click(await screen.findByRole('tab', { name: /^校内资料库/ }));
  return user;
}

const pendingSeven = () => Array.from({ length: 7 }, (_, i) => material(`m${i + 1}`));
const card = (title: string) => screen.getByRole('article', { name: title });

/** Marks the first `n` pending materials "ok", as a batch would. */
function parseSome(materials: StudyMaterial[], n: number) {
  let left = n;
  for (const m of materials) if (m.parse_status === 'pending' && left-- > 0) m.parse_status = 'ok';
  return materials.filter((m) => m.parse_status === 'pending').length;
}

describe('Materials batch parsing', () => {
  it('parses 7 pending files as 3, 3 and 1 until nothing is pending', async () => {
    const engine = fakeStudyEngine({ materials: pendingSeven() });
    engine.on('POST /materials/parse-batch', (body) => {
      const before = engine.state.materials.filter((m) => m.parse_status === 'pending').length;
      const remaining = parseSome(engine.state.materials, Number(body.limit));
      const processed = before - remaining;
      return { processed, succeeded: processed, empty_scanned: 0, failed: 0, remaining_pending: remaining };
    });
    const user = await openMaterials();
    expect(await screen.findByText(/发现 7 份待解析文件/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '连续自动分批解析' }));

    expect(await screen.findByText('全部分批解析完成：共处理 7 份（成功 7 份）')).toBeInTheDocument();
    expect(engine.bodies('POST', '/materials/parse-batch')).toEqual([
      { profile_id: 'p1', limit: 3 },
      { profile_id: 'p1', limit: 3 },
      { profile_id: 'p1', limit: 3 },
    ]);
    expect(screen.queryByText(/待解析文件/)).toBeNull();
  });

  it('ends the run after the batch in flight when Pause is pressed during the second batch', async () => {
    const engine = fakeStudyEngine({ materials: pendingSeven() });
    const second = held<void>();
    let batches = 0;
    engine.on('POST /materials/parse-batch', async () => {
      if (++batches === 2) await second.promise;
      const remaining = parseSome(engine.state.materials, 3);
      return { processed: 3, succeeded: 2, empty_scanned: 1, failed: 0, remaining_pending: remaining };
    });
    const user = await openMaterials();
    await user.click(await screen.findByRole('button', { name: '连续自动分批解析' }));
    expect(await screen.findByText('正在分批解析：已完成 3 / 7 份（剩余 4 份）')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '解析下一批 (5份)' })).toBeNull();
    await user.click(screen.getByRole('button', { name: '暂停解析' }));
    await act(async () => second.release());

    expect(await screen.findByText('已暂停分批解析：已完成 6 份（成功 4 份）')).toBeInTheDocument();
    expect(batches).toBe(2);
    expect(screen.getByText(/发现 1 份待解析文件/)).toBeInTheDocument();
  });

  it('sends the subject filter with the next batch of 5 and reports its counts', async () => {
    const engine = fakeStudyEngine({ materials: [material('a'), material('b', { subject: '语文' })] });
    engine.on('POST /materials/parse-batch', () => ({ processed: 1, succeeded: 0, empty_scanned: 1, failed: 0, remaining_pending: 0 }));
    const user = await openMaterials();
    await user.click(await screen.findByRole('button', { name: '语文' }));
    await user.click(screen.getByRole('button', { name: '解析下一批 (5份)' }));
    expect(await screen.findByText('本批解析完成：处理 1 份（成功 0，待精解 1，失败 0），剩余待解析 0 份')).toBeInTheDocument();
    expect(engine.bodies('POST', '/materials/parse-batch')).toEqual([{ profile_id: 'p1', subject: '语文', limit: 5 }]);
  });

  it('parses the selected files in chunks of 3 with force, then clears the selection', async () => {
    const engine = fakeStudyEngine({
      materials: [material('a', { parse_status: 'error' }), material('b', { parse_status: 'ok' }), material('c'), material('d', { parse_status: 'empty_scanned' }), material('e')],
    });
    engine.on('POST /materials/parse-batch', (body) => {
      const n = (body.material_ids as string[]).length;
      return { processed: n, succeeded: n, empty_scanned: 0, failed: 0, remaining_pending: 0 };
    });
    const user = await openMaterials();
    await user.selectOptions(await screen.findByRole('combobox', { name: '解析状态' }), 'needs_attention');
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual(['Sheet a', 'Sheet d']);
    await user.selectOptions(screen.getByRole('combobox', { name: '解析状态' }), 'all');
    await user.click(screen.getByRole('button', { name: '全选未解析' }));
    expect(screen.getByText('当前显示 5 份 · 已勾选 4 份')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: '解析已选 4 份' }));

    expect(await screen.findByText('已解析选中的 4 份文件（成功 4 份）')).toBeInTheDocument();
    expect(engine.bodies('POST', '/materials/parse-batch')).toEqual([
      { profile_id: 'p1', material_ids: ['a', 'c', 'd'], force: true },
      { profile_id: 'p1', material_ids: ['e'], force: true },
    ]);
    expect(screen.getByText('当前显示 5 份 · 已勾选 0 份')).toBeInTheDocument();
  });

  it('parses one file and says what came out, or why nothing did', async () => {
    const engine = fakeStudyEngine({ materials: [material('a'), material('b')] });
    engine.on('POST /materials/a/parse', () => ({ ...material('a'), parse_status: 'ok', text_length: 812 }));
    engine.on('POST /materials/b/parse', () => ({ ...material('b'), parse_status: 'empty_scanned', parse_error: null }));
    const user = await openMaterials();
    await user.click(within(await screen.findByRole('article', { name: 'Sheet a' })).getByRole('button', { name: '解析' }));
    expect(await screen.findByText('已解析《Sheet a》（812 字）')).toBeInTheDocument();
    await user.click(within(card('Sheet b')).getByRole('button', { name: '解析' }));
    expect(await screen.findByText('《Sheet b》未提取出文本，可点预览进行 AI 视觉精解')).toBeInTheDocument();
  });

  it('indexes the folder fast and reports the counts', async () => {
    const engine = fakeStudyEngine();
    engine.on('POST /materials/scan', () => ({ scanned: 9, added: 2, updated: 1, removed: 3, pending_count: 4 }));
    const user = await openMaterials();
    await user.click(screen.getByRole('button', { name: '① 极速索引目录' }));
    expect(await screen.findByText(/极速索引完成：共发现 9 份资料（新增 2，更新 1，移除 3）。待解析 4 份/)).toBeInTheDocument();
    expect(engine.queries('POST', '/materials/scan')).toEqual([{ profile_id: 'p1', index_only: 'true', parse_limit: '0' }]);
  });
});

describe('Materials upload', () => {
  const files = ['one.pdf', 'two.docx', 'three.png'].map((name) => new File(['x'], name));

  it('uploads one file after another into the chosen subject, then reloads', async () => {
    const engine = fakeStudyEngine();
    engine.on('POST /materials/upload', () => ({}));
    const user = await openMaterials();
    await user.selectOptions(screen.getByRole('combobox', { name: '上传到学科' }), '英语');
    const input = screen.getByLabelText('上传资料') as HTMLInputElement;
    await user.upload(input, files);
    expect(await screen.findByText('已上传并索引 3 份「英语」资料到本地文件夹')).toBeInTheDocument();
    const forms = engine.sent('POST', '/materials/upload').map((r) => r.body as FormData);
    expect(forms.map((f) => [(f.get('file') as File).name, f.get('subject'), f.get('profile_id')])).toEqual([
      ['one.pdf', '英语', 'p1'],
      ['two.docx', '英语', 'p1'],
      ['three.png', '英语', 'p1'],
    ]);
    await waitFor(() => expect(input.value).toBe(''));
  });

  it('stops at a failed upload, shows its message and does not reload', async () => {
    const engine = fakeStudyEngine();
    engine.on('POST /materials/upload', (_, request) => {
      const name = ((request.body as FormData).get('file') as File).name;
      return name === 'two.docx' ? jsonResponse({ detail: '不支持的文件类型' }, 415) : {};
    });
    const user = await openMaterials();
    const loads = engine.sent('GET', '/materials').length;
    await user.upload(screen.getByLabelText('上传资料'), files);
    expect(await screen.findByText('不支持的文件类型')).toBeInTheDocument();
    expect(engine.sent('POST', '/materials/upload')).toHaveLength(2);
    expect(engine.sent('GET', '/materials')).toHaveLength(loads);
    expect(screen.getByRole('button', { name: '选择 PDF / Word / 图片上传' })).toBeEnabled();
  });
});

describe('Material preview', () => {
  it('shows a document as sandboxed HTML without AI vision, and closes on Escape returning focus', async () => {
    const engine = fakeStudyEngine({ materials: [material('d', { file_ext: '.docx', rel_path: '语文/d.docx', title: 'Essay' })] });
    engine.on('GET /materials/d', () => ({ ...material('d', { file_ext: '.docx', title: 'Essay' }), extracted_text: '<script>x</script>\n第二行' }));
    engine.on('GET /materials/d/preview-html', () => ({ html: '<p>Essay body</p>' }));
    const user = await openMaterials();
    const previewButton = within(await screen.findByRole('article', { name: 'Essay' })).getByRole('button', { name: '预览' });
    await user.click(previewButton);
    const dialog = await screen.findByRole('dialog', { name: 'Essay' });
    const frame = await within(dialog).findByTitle('Essay');
    expect(frame).toHaveAttribute('sandbox', '');
    expect(frame).toHaveAttribute('srcdoc', '<p>Essay body</p>');
    expect(within(dialog).queryByRole('button', { name: /AI 视觉精解/ })).toBeNull();
    await user.click(within(dialog).getByRole('tab', { name: '提取文本 (0字)' }));
    expect(within(dialog).getByText(/<script>x<\/script>/)).toBeInTheDocument();

    await user.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(previewButton).toHaveFocus();
  });

  it('shows a HEIC photo through its page image, runs AI vision and releases nothing it never made', async () => {
    const heic = material('h', { file_ext: '.heic', rel_path: '数学/photo.heic', title: 'Photo' });
    const engine = fakeStudyEngine({ materials: [heic] });
    engine.on('GET /materials/h', () => heic);
    engine.on('POST /materials/h/ai-vision', () => ({ ...heic, parse_status: 'ok', text_length: 42, extracted_text: '1. 计算 3+4' }));
    const user = await openMaterials();
    await user.click(within(await screen.findByRole('article', { name: 'Photo' })).getByRole('button', { name: '预览' }));
    const dialog = await screen.findByRole('dialog', { name: 'Photo' });
    expect(await within(dialog).findByRole('img', { name: 'Photo' })).toHaveAttribute('src', expect.stringContaining('/api/v1/study/materials/h/page-image?page=1'));
    await user.click(within(dialog).getByRole('button', { name: 'AI 视觉精解' }));
    expect(await within(dialog).findByText('AI 视觉精解完成（共提取 42 字，已永久缓存并自动用于出题）')).toBeInTheDocument();
    expect(within(dialog).getByText('1. 计算 3+4')).toBeInTheDocument();
    expect(engine.queries('POST', '/materials/h/ai-vision')).toEqual([{ max_pages: '8' }]);
    expect(createObjectURL).not.toHaveBeenCalled();
  });

  it('shows a PDF from an object URL released on a backdrop click, and a failed load with a way to the text', async () => {
    const engine = fakeStudyEngine({ materials: [material('p', { title: 'Test' }), material('q', { title: 'Broken' })] });
    engine.on('GET /materials/p', () => material('p', { title: 'Test' }));
    engine.on('GET /materials/p/file', () => new Response('%PDF', { headers: { 'Content-Type': 'application/pdf' } }));
    engine.on('GET /materials/q', () => material('q', { title: 'Broken', parse_error: '文件已损坏' }));
    engine.on('GET /materials/q/file', () => new Response('', { status: 404 }));
    const user = await openMaterials();
    await user.click(within(await screen.findByRole('article', { name: 'Test' })).getByRole('button', { name: '预览' }));
    const dialog = await screen.findByRole('dialog', { name: 'Test' });
    expect(await within(dialog).findByTitle('Test')).toHaveAttribute('src', 'blob:original');
    fireEvent.click(dialog.parentElement!);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(revokeObjectURL).toHaveBeenCalledWith('blob:original');

    await user.click(within(card('Broken')).getByRole('button', { name: '预览' }));
    const broken = await screen.findByRole('dialog', { name: 'Broken' });
    expect(await within(broken).findByRole('alert')).toHaveTextContent('加载原文件失败 (HTTP 404)');
    await user.click(within(broken).getByRole('button', { name: '切换查看提取文本' }));
    expect(within(broken).getByText('文件已损坏')).toBeInTheDocument();
    expect(within(broken).getByRole('button', { name: '立即用 AI 视觉精解识别题目' })).toBeInTheDocument();
  });
});
