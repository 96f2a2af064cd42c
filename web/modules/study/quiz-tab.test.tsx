import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setAuthToken } from '../../core/api/connection-store';
import { installFakeBridge } from '../../core/testing/fake-bridge';
import { renderWithProviders } from '../../core/testing/render-app';
import { fakeStudyEngine, material, mistake, quiz } from './fake-study-engine';
import { StudyModule } from './study-module';
import type { QuizQuestion, StudyQuiz } from './study-types';

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => 'blob:sheet'), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
});

const q = (index: number, extra: Partial<QuizQuestion> = {}): QuizQuestion => ({ index, type: '计算题', stem: `题 ${index}`, options: [], answer: `${index}`, ...extra });

function renderQuiz(quizzes: StudyQuiz[], more: Parameters<typeof fakeStudyEngine>[0] = {}) {
  const engine = fakeStudyEngine({ quizzes, ...more });
  engine.on('PATCH /quizzes/q1/grade', () => ({ correct_count: 1, wrong_count: 1 }));
  const view = renderWithProviders(<StudyModule refreshSignal={0} />);
  const refresh = (signal: number) => view.rerender(<StudyModule refreshSignal={signal} />);
  return { engine, refresh, user: userEvent.setup() };
}

const card = (index: number) => screen.getByRole('article', { name: `第 ${index} 题` });
const answerField = (index: number) => within(card(index)).getByLabelText(`第 ${index} 题作答`);
const resultsSent = (engine: ReturnType<typeof fakeStudyEngine>) => engine.bodies('PATCH', '/quizzes/q1/grade').at(-1)!.results;

describe('Quiz generation', () => {
  it.each([
    { name: 'a model with mistakes', answer: { generated_by_llm: true, used_mistakes: true }, notice: '已生成《Quiz new》（共 1 题，贴合本地资料 + 错题薄弱点）' },
    { name: 'no model', answer: { generated_by_llm: false }, notice: '未配置默认大模型，已直接从本地资料精选 1 道原题' },
    {
      name: 'a failed model call',
      answer: { generated_by_llm: false, fallback_reason: 'HTTP 502' },
      notice: '大模型调用失败（HTTP 502），已从本地资料精选 1 道原题',
    },
  ])('after $name it says what ran and selects the new quiz', async ({ answer, notice }) => {
    const { engine, user } = renderQuiz([quiz('old')], {
      materials: [material('m1', { parse_status: 'ok', title: 'Unit 3' }), material('m2', { parse_status: 'pending' })],
      mistakes: [mistake('x'), mistake('y', { mastery_status: 'mastered' })],
    });
    engine.on('POST /quizzes/generate', () => {
      const made = quiz('new', { ...answer });
      engine.state.quizzes = [made, ...engine.state.quizzes];
      return made;
    });
    const form = await screen.findByRole('form', { name: '基于校内资料库生成针对性练习卷' });
    expect(await within(form).findByText(/当前「数学」有 1 道未掌握错题/)).toBeInTheDocument();
    await user.click(await within(form).findByRole('button', { name: 'Unit 3 PDF' }));
    await user.selectOptions(within(form).getByRole('combobox', { name: '出题数量' }), '8');
    await user.type(within(form).getByRole('textbox', { name: '补充要求' }), '  应用题 ');
    await user.click(within(form).getByRole('button', { name: '生成针对性练习卷' }));

    expect(await screen.findByText(notice)).toBeInTheDocument();
    expect(engine.bodies('POST', '/quizzes/generate')).toEqual([
      { profile_id: 'p1', subject: '数学', material_ids: ['m1'], question_count: 8, difficulty: 'standard', include_mistakes: true, focus_note: '应用题' },
    ]);
    expect(await screen.findByRole('heading', { name: 'Quiz new' })).toBeInTheDocument();
  });

  it('clears the chosen materials with a new subject and leaves a blank focus out', async () => {
    const { engine, user } = renderQuiz([], { materials: [material('m1', { parse_status: 'ok', title: 'Unit 3' })] });
    engine.on('POST /quizzes/generate', () => quiz('new'));
    const form = await screen.findByRole('form', { name: '基于校内资料库生成针对性练习卷' });
    await user.click(await within(form).findByRole('button', { name: 'Unit 3 PDF' }));
    await user.selectOptions(within(form).getByRole('combobox', { name: '选择学科' }), '英语 (0 份资料)');
    expect(within(form).getByText('「英语」文件夹下暂无已索引的 PDF/Word 资料。可直接出同步题，或先在「校内资料库」拖入老师发的试卷。')).toBeInTheDocument();
    await user.click(within(form).getByRole('button', { name: '生成针对性练习卷' }));
    await waitFor(() => expect(engine.bodies('POST', '/quizzes/generate')).toHaveLength(1));
    expect(engine.bodies('POST', '/quizzes/generate')[0]).toMatchObject({ subject: '英语', material_ids: [] });
    expect(engine.bodies('POST', '/quizzes/generate')[0]).not.toHaveProperty('focus_note');
  });
});

describe('Answer entry', () => {
  it('chooses options by letter or text and saves what was chosen', async () => {
    const { engine, user } = renderQuiz([
      quiz('q1', {
        questions: [
          q(1, { type: '单选题', options: ['A、10', 'B、12'], student_answer: 'b' }),
          q(2, { type: '选择题', options: [' 十二 ', '二十'] }),
        ],
      }),
    ]);
    const chosen = await within(await screen.findByRole('group', { name: '第 1 题作答' })).findByRole('button', { name: 'B、12' });
    expect(chosen).toHaveAttribute('aria-pressed', 'true');
    await user.click(within(card(1)).getByRole('button', { name: 'A、10' }));
    await user.click(within(card(2)).getByRole('button', { name: '十二' }));
    await user.click(screen.getByRole('button', { name: '保存作答与批改' }));
    await screen.findByText(/作答与批改已保存/);
    expect(resultsSent(engine)).toMatchObject([
      { index: 1, student_answer: 'A' },
      { index: 2, student_answer: '十二' },
    ]);
  });

  it.each([
    { name: 'a one-part fill-in gets one line', question: q(1, { type: '填空题', stem: '3+4=（ ）' }), subject: '英语', tag: 'INPUT', keys: true },
    { name: 'a fill-in with a second part gets a text area', question: q(1, { type: '填空题', stem: '(1) 3+4=  (2) 5+6=' }), subject: '英语', tag: 'TEXTAREA', keys: true },
    { name: 'a chemistry open question shows the symbol keys', question: q(1, { type: '简答题', stem: '写出方程式' }), subject: '化学', tag: 'TEXTAREA', keys: true },
    { name: 'an English reading question shows none', question: q(1, { type: '阅读理解', stem: 'Read' }), subject: '英语', tag: 'TEXTAREA', keys: false },
  ])('$name', async ({ question, subject, tag, keys }) => {
    const { user } = renderQuiz([quiz('q1', { subject, questions: [question] })]);
    await screen.findByRole('article', { name: '第 1 题' });
    expect(answerField(1).tagName).toBe(tag);
    const key = within(card(1)).queryByRole('button', { name: '√' });
    expect(key !== null).toBe(keys);
    if (!key) return;
    await user.type(answerField(1), '2x');
    await user.click(key);
    expect(answerField(1)).toHaveValue('2x√');
  });
});

describe('Figures', () => {
  it('shows a diagram or the source page, zooms it, and drops a page the engine has no image of', async () => {
    const { user } = renderQuiz([
      quiz('q1', {
        questions: [
          q(1, { diagram_svg: '<svg/>' }),
          q(2, { source_material_id: 'm1', source_page: 2, source_ref: '《Unit 3》第2页' }),
          q(3, { source_material_id: 'doc' }),
        ],
      }),
    ]);
    await user.click(await within(await screen.findByRole('article', { name: '第 1 题' })).findByRole('img', { name: '第 1 题配图' }));
    expect(screen.getByRole('dialog', { name: '第 1 题配图' })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(within(card(2)).getByText('原卷参考配图（第 2 页，点击放大）')).toBeInTheDocument();
    await user.click(within(card(2)).getByRole('img', { name: '原卷参考配图' }));
    expect(screen.getByRole('dialog', { name: '《Unit 3》第2页 · P2' })).toBeInTheDocument();
    await user.keyboard('{Escape}');

    fireEvent.error(within(card(3)).getByRole('img', { name: '原卷参考配图' }));
    expect(within(card(3)).queryByText(/原卷参考配图/)).toBeNull();
  });
});

describe('Checking and saving', () => {
  it('sends nothing and shows the hint when every answer is blank', async () => {
    const { engine, user } = renderQuiz([quiz('q1', { questions: [q(1), q(2, { student_answer: '  ' })] })]);
    await user.click(await screen.findByRole('button', { name: '智能核对判分' }));
    expect(screen.getByText('请先录入至少一道题的答案后再智能核对。')).toBeInTheDocument();
    expect(engine.sent('POST', '/quizzes/q1/auto-grade')).toHaveLength(0);
  });

  it('checks the typed answers, shows feedback and the answers, and saves a wrong-then-right question with no reason', async () => {
    const { engine, user } = renderQuiz([quiz('q1', { questions: [q(1), q(2), q(3)] })]);
    engine.on('POST /quizzes/q1/auto-grade', () => ({
      items: [
        { index: 1, user_result: 'correct', feedback: '对了' },
        { index: 2, user_result: 'wrong', error_reason: 'calculation', feedback: '再算一遍' },
      ],
      graded_by_llm: true,
      model_used: 'qwen-max',
    }));
    await screen.findByRole('article', { name: '第 1 题' });
    await user.type(answerField(1), ' 1 ');
    await user.type(answerField(2), '5');
    await user.click(screen.getByRole('button', { name: '智能核对判分' }));

    expect(await screen.findByText('智能批改完成（qwen-max）：初判答对 1 题、答错 1 题，核对无误后点击「保存作答与批改」。')).toBeInTheDocument();
    expect(engine.bodies('POST', '/quizzes/q1/auto-grade')).toEqual([{ answers: [{ index: 1, student_answer: '1' }, { index: 2, student_answer: '5' }] }]);
    expect(within(card(2)).getByText('批改提示：再算一遍')).toBeInTheDocument();
    expect(within(card(2)).getByRole('combobox', { name: '错因归类' })).toHaveValue('calculation');
    expect(within(card(3)).getByText('参考答案：3')).toBeInTheDocument();

    await user.click(within(card(3)).getByRole('button', { name: '做错' }));
    await user.click(within(card(3)).getByRole('button', { name: '做对' }));
    await user.click(screen.getByRole('checkbox', { name: '同时设明天复盘提醒' }));
    await user.click(screen.getByRole('button', { name: '保存作答与批改' }));

    expect(await screen.findByText('作答与批改已保存：答对 1 题，答错 1 题（错题及当时作答已自动收入错题本）')).toBeInTheDocument();
    expect(engine.bodies('PATCH', '/quizzes/q1/grade')).toEqual([
      {
        results: [
          { index: 1, user_result: 'correct', error_reason: null, student_answer: ' 1 ' },
          { index: 2, user_result: 'wrong', error_reason: 'calculation', student_answer: '5' },
          { index: 3, user_result: 'correct', error_reason: null, student_answer: '' },
        ],
        auto_record_mistakes: true,
        create_review_reminder: true,
      },
    ]);
  });

  it('keeps typed answers through a live reload of the same quiz until they are saved', async () => {
    const { engine, refresh, user } = renderQuiz([quiz('q1', { questions: [q(1), q(2)] })]);
    await screen.findByRole('article', { name: '第 1 题' });
    await user.type(answerField(1), 'typed here');

    engine.state.quizzes = [quiz('q1', { questions: [q(1, { student_answer: 'from engine' }), q(2, { student_answer: 'other device' })] })];
    refresh(1);
    await waitFor(() => expect(answerField(2)).toHaveValue('other device'));
    expect(answerField(1)).toHaveValue('typed here');

    await user.click(screen.getByRole('button', { name: '保存作答与批改' }));
    await screen.findByText(/作答与批改已保存/);
    engine.state.quizzes = [quiz('q1', { questions: [q(1, { student_answer: 'saved copy' }), q(2)] })];
    refresh(2);
    await waitFor(() => expect(answerField(1)).toHaveValue('saved copy'));
  });

  it('selects the first remaining quiz after the selected one is deleted', async () => {
    const { engine, user } = renderQuiz([quiz('a', { title: 'Quiz A' }), quiz('b', { title: 'Quiz B', status: 'completed', correct_count: 1 })]);
    engine.on('DELETE /quizzes/a', () => {
      engine.state.quizzes = engine.state.quizzes.filter((x) => x.id !== 'a');
    });
    const list = await screen.findByRole('region', { name: '历史练习卷 (2)' });
    expect(within(list).getByText('数学 · 1题 · 1/1对')).toBeInTheDocument();
    expect(within(list).getByText('数学 · 1题 · 待批改')).toBeInTheDocument();
    await user.click(within(list).getByRole('button', { name: '删除 Quiz A' }));
    expect(await screen.findByRole('heading', { name: 'Quiz B' })).toBeInTheDocument();
  });
});

describe('Printing', () => {
  it('in a browser links the PDFs with the token and prints the shown version through a hidden frame', async () => {
    setAuthToken('qv_tok');
    const { engine, user } = renderQuiz(
      [quiz('q1', { questions: [q(1, { answer: '42', source_material_id: 'essay' }), q(2, { source_material_id: 'scan', source_page: 3 })] })],
      { materials: [material('essay', { file_ext: '.docx' }), material('scan')] },
    );
    const paper = await screen.findByRole('link', { name: '题目 PDF（打印）' });
    expect(paper).toHaveAttribute('href', expect.stringMatching(/\/api\/v1\/study\/quizzes\/q1\/pdf\?include_answers=false&token=qv_tok$/));
    expect(paper).toHaveAttribute('rel', 'noopener noreferrer');
    expect(screen.getByRole('link', { name: '答案 PDF（家长）' })).toHaveAttribute('href', expect.stringContaining('include_answers=true'));

    await user.click(screen.getByRole('button', { name: '显示答案' }));
    await user.click(screen.getByRole('button', { name: '网页打印' }));
    const frame = document.querySelector('iframe[srcdoc]');
    const printed = frame?.getAttribute('srcdoc') ?? '';
    expect(printed).toContain('参考答案：42');
    expect(printed).toContain('/api/v1/study/materials/scan/page-image?page=3&amp;token=qv_tok');
    expect(printed).not.toContain('/materials/essay/page-image');
    expect(engine.sent('POST', '/quizzes/q1/save-pdf')).toHaveLength(0);
  });

  it('in the shell previews the PDF, switches version, saves it, and prints the shown version in Preview', async () => {
    installFakeBridge();
    const { engine, user } = renderQuiz([quiz('q1')]);
    engine.on('GET /quizzes/q1/pdf', () => new Response('%PDF', { headers: { 'Content-Type': 'application/pdf' } }));
    engine.on('POST /quizzes/q1/save-pdf', (_, request) => {
      const opened = new URL(request.url).searchParams.get('open_app') === 'true';
      return { opened, path: '/home/parent/Downloads/Quiz q1-学生卷-20261214-2330.pdf' };
    });
    await user.click(await screen.findByRole('button', { name: '题目 PDF（预览/打印）' }));
    const dialog = await screen.findByRole('dialog', { name: 'Quiz q1' });
    expect(within(dialog).getByText('学生空白练习卷 A4 PDF')).toBeInTheDocument();
    expect(await within(dialog).findByTitle('K12 Quiz A4 PDF Preview')).toHaveAttribute('src', 'blob:sheet');
    await user.click(within(dialog).getByRole('button', { name: '切到答案解析卷' }));
    expect(await within(dialog).findByText('家长答案解析版 A4 PDF')).toBeInTheDocument();
    await user.click(within(dialog).getByRole('button', { name: '存到下载文件夹' }));
    expect(await screen.findByText('已保存 A4 PDF 至：/home/parent/Downloads/Quiz q1-学生卷-20261214-2330.pdf')).toBeInTheDocument();
    await user.click(within(dialog).getByRole('button', { name: '关闭' }));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:sheet');

    await user.click(screen.getByRole('button', { name: '显示答案' }));
    await user.click(screen.getByRole('button', { name: '系统预览打印' }));
    expect(await screen.findByText(/已生成 A4 PDF 并用系统「预览」打开/)).toBeInTheDocument();
    expect(engine.queries('GET', '/quizzes/q1/pdf').map((x) => x.include_answers)).toEqual(['false', 'true']);
    expect(engine.queries('POST', '/quizzes/q1/save-pdf')).toEqual([
      { include_answers: 'true', open_app: 'false' },
      { include_answers: 'true', open_app: 'true' },
    ]);
  });

  it('shows a failed PDF inside the preview', async () => {
    installFakeBridge();
    const { engine, user } = renderQuiz([quiz('q1')]);
    engine.on('GET /quizzes/q1/pdf', () => new Response('', { status: 502 }));
    await user.click(await screen.findByRole('button', { name: '答案 PDF（家长）' }));
    const dialog = await screen.findByRole('dialog', { name: 'Quiz q1' });
    expect(await within(dialog).findByRole('alert')).toHaveTextContent('生成 PDF 失败 (HTTP 502)');
    await act(async () => dialog.parentElement!.click());
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});
