import { createEvent, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse } from '../../core/testing/fake-fetch';
import { renderWithProviders } from '../../core/testing/render-app';
import { fakeStudyEngine, mistake, quiz } from './fake-study-engine';
import { StudyModule } from './study-module';
import type { TutorAnswer } from './study-types';

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => 'blob:photo'), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  vi.unstubAllGlobals();
});

async function openTab(name: RegExp, more: Parameters<typeof fakeStudyEngine>[0] = {}) {
  const engine = fakeStudyEngine(more);
  const user = userEvent.setup();
  renderWithProviders(<StudyModule refreshSignal={0} />);
  await user.click(await screen.findByRole('tab', { name }));
  return { engine, user };
}

const shownMistakes = () => screen.queryAllByRole('article').map((a) => a.getAttribute('aria-label'));

describe('Mistake notebook', () => {
  const notebook = [
    mistake('a', { question_text: 'Math one', mastery_status: 'reviewing', review_count: 2, correct_answer: '12', student_answer: '21', analysis: '看清\n题意' }),
    mistake('b', { question_text: 'Math mastered', mastery_status: 'mastered', review_count: 3 }),
    mistake('c', { question_text: 'English one', subject: '英语', error_reason: 'odd_reason' }),
  ];

  it('filters by subject and mastery; a mastered mistake has neither review buttons nor a date', async () => {
    const { user } = await openTab(/^错题本/, { mistakes: notebook });
    await screen.findByRole('article', { name: 'Math one' });
    const reviewing = within(screen.getByRole('article', { name: 'Math one' }));
    expect(reviewing.getByText('复习中 (2/3)')).toBeInTheDocument();
    expect(reviewing.getByText('下次复盘: 2026-12-15')).toBeInTheDocument();
    expect(reviewing.getByText('当时误答：21')).toBeInTheDocument();
    expect(reviewing.getByText('概念/公式不清')).toBeInTheDocument();
    const mastered = within(screen.getByRole('article', { name: 'Math mastered' }));
    expect(mastered.queryByRole('button', { name: '复盘做对了' })).toBeNull();
    expect(mastered.queryByText(/下次复盘/)).toBeNull();
    expect(within(screen.getByRole('article', { name: 'English one' })).getByText('odd_reason')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: '英语' }));
    expect(shownMistakes()).toEqual(['English one']);
    await user.click(screen.getByRole('button', { name: '全部学科' }));
    await user.selectOptions(screen.getByRole('combobox', { name: '掌握状态' }), 'mastered');
    expect(shownMistakes()).toEqual(['Math mastered']);
    await user.selectOptions(screen.getByRole('combobox', { name: '掌握状态' }), 'unmastered');
    expect(shownMistakes()).toEqual(['English one']);
  });

  it('records a review pass, a retry with a reminder, and a delete, reloading after each', async () => {
    const { engine, user } = await openTab(/^错题本/, { mistakes: notebook });
    engine.on('POST /mistakes/a/review', () => ({}));
    engine.on('POST /mistakes/c/review', () => ({}));
    engine.on('DELETE /mistakes/b', () => {
      engine.state.mistakes = engine.state.mistakes.filter((m) => m.id !== 'b');
    });
    await user.click(within(await screen.findByRole('article', { name: 'Math one' })).getByRole('button', { name: '复盘做对了' }));
    await user.click(within(screen.getByRole('article', { name: 'English one' })).getByRole('button', { name: '还没熟 (明天再复习)' }));
    await user.click(within(screen.getByRole('article', { name: 'Math mastered' })).getByRole('button', { name: '删除错题' }));
    await waitFor(() => expect(shownMistakes()).toEqual(['Math one', 'English one']));
    expect(engine.bodies('POST', '/mistakes/a/review')).toEqual([{ passed: true, create_reminder: false }]);
    expect(engine.bodies('POST', '/mistakes/c/review')).toEqual([{ passed: false, create_reminder: true }]);
  });

  it('saves a hand-typed mistake under "综合考点" without its blank optional fields, keeping the subject', async () => {
    const { engine, user } = await openTab(/^错题本/);
    engine.on('POST /mistakes', () => mistake('new'));
    await user.click(screen.getByRole('button', { name: '手动录错题' }));
    const form = screen.getByRole('form', { name: '手动录错题' });
    await user.selectOptions(within(form).getByRole('combobox', { name: '学科' }), '英语');
    await user.selectOptions(within(form).getByRole('combobox', { name: '错因归类' }), 'careless');
    await user.type(within(form).getByRole('textbox', { name: '粘贴或输入原题题干 *' }), '  Past tense of go ');
    await user.type(within(form).getByRole('textbox', { name: '正确答案（选填）' }), ' went ');
    await user.type(within(form).getByRole('textbox', { name: '孩子当时写的答案（选填）' }), '   ');
    await user.click(within(form).getByRole('button', { name: '收入错题本' }));

    expect(await screen.findByText('已收入错题本并安排 1 天后首次复盘')).toBeInTheDocument();
    expect(engine.bodies('POST', '/mistakes')).toEqual([
      { profile_id: 'p1', subject: '英语', knowledge_point: '综合考点', error_reason: 'careless', question_text: 'Past tense of go', correct_answer: 'went', create_reminder: true },
    ]);
    await user.click(screen.getByRole('button', { name: '手动录错题' }));
    const again = screen.getByRole('form', { name: '手动录错题' });
    expect(within(again).getByRole('combobox', { name: '学科' })).toHaveValue('英语');
    expect(within(again).getByRole('combobox', { name: '错因归类' })).toHaveValue('concept');
    expect(within(again).getByRole('textbox', { name: '粘贴或输入原题题干 *' })).toHaveValue('');
  });

  it('aims a quiz at the filtered subject with mistakes included', async () => {
    const { user } = await openTab(/^错题本/, { mistakes: notebook });
    await user.click(screen.getByRole('button', { name: '英语' }));
    await user.click(screen.getByRole('button', { name: '针对错题出卷 →' }));
    expect(screen.getByRole('tab', { name: '针对性出题与批改' })).toHaveAttribute('aria-selected', 'true');
    const form = screen.getByRole('form', { name: '基于校内资料库生成针对性练习卷' });
    expect(within(form).getByRole('combobox', { name: '选择学科' })).toHaveValue('英语');
    expect(within(form).getByRole('checkbox', { name: /当前「英语」有 1 道未掌握错题/ })).toBeChecked();
  });
});

const tutorAnswer = (extra: Partial<TutorAnswer> = {}): TutorAnswer => ({
  mode: 'guide',
  grade: '小学五年级',
  subject: '数学',
  knowledge_point: '分数加法',
  answer_summary: '5/6',
  guidance_steps: ['先通分', '再相加'],
  guiding_question: '分母的最小公倍数是多少？',
  parent_teaching_tip: '让孩子画图',
  suggested_error_reason: 'method',
  referenced_materials: [],
  ...extra,
});

const questionBox = () => screen.getByRole('textbox', { name: '题目' });

describe('Tutor', () => {
  it('explains a question and saves the explanation as a mistake from "AI 讲题记录"', async () => {
    const { engine, user } = await openTab(/AI 双模式讲题/);
    engine.on('POST /tutor', () => tutorAnswer({ mode: 'parent' }));
    engine.on('POST /mistakes', () => mistake('new'));
    const explain = screen.getByRole('button', { name: '开始讲解' });
    await user.type(questionBox(), '   ');
    expect(explain).toBeDisabled();
    await user.type(questionBox(), '1/2+1/3=? ');
    await user.click(screen.getByRole('button', { name: '家长速看模式（答案+讲法）' }));
    await user.click(explain);

    const card = within(await screen.findByRole('region', { name: '讲解' }));
    expect(card.getByText('课内分步解题过程：')).toBeInTheDocument();
    expect(card.getByText('先来想想这一步：分母的最小公倍数是多少？')).toBeInTheDocument();
    expect(engine.bodies('POST', '/tutor')).toEqual([{ profile_id: 'p1', subject: '数学', mode: 'parent', question: '1/2+1/3=?' }]);
    await user.click(card.getByRole('button', { name: '一键收入错题本' }));
    expect(await screen.findByText('已一键收入错题本并设置明天复盘提醒')).toBeInTheDocument();
    expect(engine.bodies('POST', '/mistakes')).toEqual([
      {
        profile_id: 'p1',
        subject: '数学',
        knowledge_point: '分数加法',
        error_reason: 'method',
        question_text: '1/2+1/3=?',
        correct_answer: '5/6',
        analysis: '先通分\n再相加\n辅导建议：让孩子画图',
        source_ref: 'AI 讲题记录',
        create_reminder: true,
      },
    ]);
  });

  it('keeps the previous explanation when asking fails', async () => {
    const { engine, user } = await openTab(/AI 双模式讲题/);
    engine.on('POST /tutor', () => tutorAnswer());
    await user.type(questionBox(), 'q');
    await user.click(screen.getByRole('button', { name: '开始讲解' }));
    await screen.findByRole('region', { name: '讲解' });
    engine.on('POST /tutor', () => jsonResponse({ detail: 'AI 讲题需要先在「大模型配置」启用一个模型' }, 503));
    await user.click(screen.getByRole('button', { name: '开始讲解' }));
    expect(await screen.findByText('AI 讲题需要先在「大模型配置」启用一个模型')).toBeInTheDocument();
    expect(screen.getByRole('region', { name: '讲解' })).toBeInTheDocument();
  });

  it.each([
    { name: 'a Word file read by the parser', file: 'q.docx', reply: { extracted_text: '解方程 x+1=2', ocr_engine: 'document_parser', filename: 'q.docx' }, badge: '文档提取完成', refine: false, question: '解方程 x+1=2', notice: '已通过「文档解析」识别题目（q.docx），可核对修改后点击「开始讲解」。' },
    { name: 'a PNG read by the local recogniser', file: 'q.png', type: 'image/png', reply: { extracted_text: '3+4=?', ocr_engine: 'macos_vision', filename: 'q.png' }, badge: '本地离线 OCR 完成', refine: true, question: '3+4=?', notice: '已通过「本地离线 OCR」识别题目（q.png），可核对修改后点击「开始讲解」。' },
    { name: 'an empty reading without a warning', file: 'q.jpg', type: 'image/jpeg', reply: { extracted_text: '  ', ocr_engine: 'macos_vision', filename: 'q.jpg' }, badge: '本地离线 OCR 完成', refine: true, question: 'typed before', notice: null },
    { name: 'an empty reading with a warning', file: 'q.pdf', reply: { extracted_text: '', ocr_engine: 'other', filename: 'q.pdf', warning: '未识别出文字' }, badge: '需核对/重试', refine: true, question: 'typed before', notice: '未识别出文字' },
  ])('reads $name', async ({ file, type, reply, badge, refine, question, notice }) => {
    const { engine, user } = await openTab(/AI 双模式讲题/);
    engine.on('POST /tutor/extract-question', () => reply);
    await user.type(questionBox(), 'typed before');
    await user.upload(screen.getByLabelText('题目文件'), new File(['x'], file, { type }));
    expect(await screen.findByText(badge)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: '用 AI 视觉精识' }) !== null).toBe(refine);
    expect(questionBox()).toHaveValue(question);
    if (notice) expect(screen.getByRole('status')).toHaveTextContent(notice);
    else expect(screen.queryByRole('status')).toBeNull();
    const form = engine.sent('POST', '/tutor/extract-question')[0]!.body as FormData;
    expect([form.get('subject'), form.get('prefer_ai_vision')]).toEqual(['数学', 'false']);
  });

  it('marks a failed reading for review, and refines a photo with AI vision', async () => {
    const { engine, user } = await openTab(/AI 双模式讲题/);
    engine.on('POST /tutor/extract-question', () => jsonResponse({ detail: '文档工具繁忙' }, 503));
    await user.upload(screen.getByLabelText('拍照'), new File(['x'], 'snap.jpg', { type: 'image/jpeg' }));
    expect(await screen.findByText('需核对/重试')).toBeInTheDocument();
    expect(screen.getByRole('status')).toHaveTextContent('文档工具繁忙');
    expect(screen.getByRole('img', { name: 'snap.jpg' })).toHaveAttribute('src', 'blob:photo');

    engine.on('POST /tutor/extract-question', () => ({ extracted_text: '画出三角形', ocr_engine: 'llm_vision', filename: 'snap.jpg' }));
    await user.click(screen.getByRole('button', { name: '用 AI 视觉精识' }));
    expect(await screen.findByText('AI 视觉精识完成')).toBeInTheDocument();
    expect((engine.sent('POST', '/tutor/extract-question')[1]!.body as FormData).get('prefer_ai_vision')).toBe('true');
    expect(screen.queryByRole('button', { name: '用 AI 视觉精识' })).toBeNull();
    await user.click(screen.getByRole('button', { name: '移除附件' }));
    expect(screen.queryByText('snap.jpg')).toBeNull();
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:photo');
  });

  it('pastes text as text, and a screenshot as a question to read', async () => {
    const { engine } = await openTab(/AI 双模式讲题/);
    engine.on('POST /tutor/extract-question', () => ({ extracted_text: '截图里的题', ocr_engine: 'macos_vision', filename: 'pasted.png' }));
    const paste = (data: { text?: string; files?: File[] }) => {
      const event = createEvent.paste(questionBox(), {
        clipboardData: { getData: (type: string) => (type === 'text/plain' ? (data.text ?? '') : ''), files: data.files ?? [] },
      });
      fireEvent(questionBox(), event);
      return event.defaultPrevented;
    };
    const shot = new File(['png'], 'image.png', { type: 'image/png' });
    expect(paste({ text: 'plain words', files: [shot] })).toBe(false);
    expect(engine.sent('POST', '/tutor/extract-question')).toHaveLength(0);

    expect(paste({ files: [shot] })).toBe(true);
    await waitFor(() => expect(questionBox()).toHaveValue('截图里的题'));
    const sentFile = (engine.sent('POST', '/tutor/extract-question')[0]!.body as FormData).get('file') as File;
    expect(sentFile.name).toMatch(/^pasted_\d+\.png$/);
    expect(sentFile.type).toBe('image/png');
  });

  it('takes a question and the attempt from a quiz card', async () => {
    const { user } = await openTab(/^针对性出题与批改/, {
      quizzes: [quiz('q1', { subject: '英语', questions: [{ index: 1, type: '解答题', stem: 'Why?', options: [], answer: '' }] })],
    });
    const card = await screen.findByRole('article', { name: '第 1 题' });
    await user.type(within(card).getByLabelText('第 1 题作答'), 'because');
    await user.click(within(card).getByRole('button', { name: '转 AI 讲这题' }));
    expect(screen.getByRole('tab', { name: 'AI 双模式讲题' })).toHaveAttribute('aria-selected', 'true');
    expect(questionBox()).toHaveValue('Why?');
    expect(screen.getByRole('textbox', { name: '孩子的思路' })).toHaveValue('because');
    expect(screen.getByRole('combobox', { name: '学科' })).toHaveValue('英语');
  });
});
