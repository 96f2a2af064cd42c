import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { LOCALE_STORAGE_KEY, type LocaleId } from '../../core/locale/locales';
import { writePreference } from '../../core/storage/local-preference';
import { renderWithProviders } from '../../core/testing/render-app';
import { fakeStudyEngine, held, material, mistake, profile } from './fake-study-engine';
import { StudyModule } from './study-module';
import type { StudyOverview } from './study-types';

afterEach(() => {
  vi.unstubAllGlobals();
});

function renderModule() {
  const onNavigate = vi.fn();
  renderWithProviders(<StudyModule refreshSignal={0} onNavigate={onNavigate} />);
  return { onNavigate, user: userEvent.setup() };
}

const profileForm = (name: string) => screen.getByRole('form', { name });

describe('StudyModule frame', () => {
  it('shows no cards and zero counts until the overview arrives, then the counts and weak points', async () => {
    const engine = fakeStudyEngine({ mistakes: [mistake('m1'), mistake('m2')] });
    const overview = held<StudyOverview>();
    engine.on('GET /overview', () => overview.promise);
    renderModule();
    expect(await screen.findByRole('tab', { name: '错题本 (0)' })).toBeInTheDocument();
    expect(screen.queryByText('待攻克错题')).toBeNull();

    overview.release({
      active_profile: profile('p1'),
      materials_count: 3,
      materials_by_subject: { 语文: 0, 数学: 3 },
      quizzes_count: 1,
      unmastered_mistakes: 2,
      due_review_mistakes: 1,
      weak_points: [
        { subject: '数学', knowledge_point: '分数', count: 4 },
        { subject: '数学', knowledge_point: '小数', count: 3 },
        { subject: '英语', knowledge_point: '时态', count: 2 },
        { subject: '语文', knowledge_point: '拼音', count: 1 },
      ],
    });
    expect(await screen.findByRole('tab', { name: '错题本 (2)' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /校内 PDF\/Word 资料\s*3\s*语文:0 · 数学:3/ })).toBeInTheDocument();
    expect(screen.getByText('今日待复盘 1 道')).toBeInTheDocument();
    expect(screen.getByText('数学·分数(4)')).toBeInTheDocument();
    expect(screen.getByText('英语·时态(2)')).toBeInTheDocument();
    expect(screen.queryByText('语文·拼音(1)')).toBeNull();
  });

  it('puts a failed load into the notice line, which closes', async () => {
    const engine = fakeStudyEngine();
    engine.on('GET /profiles', () => {
      throw new Error('学习数据库暂不可用');
    });
    const { user } = renderModule();
    expect(await screen.findByRole('status')).toHaveTextContent('学习数据库暂不可用');
    await user.click(screen.getByRole('button', { name: '关闭提示' }));
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('StudyModule profiles', () => {
  it('shows a chip for one profile; editing saves split subjects and a blank folder as the default', async () => {
    const engine = fakeStudyEngine({ profiles: [profile('p1', { is_custom_dir: true, materials_dir: '/srv/sheets' })] });
    engine.on('PATCH /profiles/p1', (body) => Object.assign(engine.state.profiles[0]!, body));
    const { user } = renderModule();
    expect(await screen.findByText('Child p1 · 小学五年级')).toBeInTheDocument();
    expect(screen.queryByRole('combobox', { name: '切换学习档案' })).toBeNull();

    await user.click(screen.getByRole('button', { name: '档案与目录' }));
    const form = profileForm('编辑学习档案与固定资料文件夹');
    const folder = within(form).getByRole('textbox', { name: /固定学校资料文件夹路径/ });
    expect(folder).toHaveValue('/srv/sheets');
    await user.clear(folder);
    const subjects = within(form).getByRole('textbox', { name: '学科列表（逗号分隔）' });
    await user.clear(subjects);
    await user.type(subjects, '语文，数学、科学');
    await user.selectOptions(within(form).getByRole('combobox', { name: '学段' }), 'junior');
    expect(within(form).getByRole('combobox', { name: '当前年级' })).toHaveValue('初中七年级（初一）');
    await user.click(within(form).getByRole('button', { name: '保存档案' }));

    await screen.findByText('已更新学习档案与资料目录设置');
    expect(engine.bodies('PATCH', '/profiles/p1')).toEqual([
      { name: 'Child p1', stage: 'junior', grade: '初中七年级（初一）', subjects: ['语文', '数学', '科学'], materials_dir: '' },
    ]);
    expect(screen.queryByRole('form', { name: '编辑学习档案与固定资料文件夹' })).toBeNull();
  });

  it('creates a profile with the default subjects and a null folder, then reloads with its id', async () => {
    const engine = fakeStudyEngine();
    engine.on('POST /profiles', (body) => {
      const made = profile('p2', { ...(body as object), is_active: true });
      engine.state.profiles = [{ ...engine.state.profiles[0]!, is_active: false }, made];
      return made;
    });
    const { user } = renderModule();
    await user.click(await screen.findByRole('button', { name: '添加另一个孩子的档案' }));
    const form = profileForm('新增孩子学习档案');
    expect(within(form).getByRole('combobox', { name: '当前年级' })).toHaveValue('初中七年级（初一）');
    await user.type(within(form).getByRole('textbox', { name: '孩子昵称' }), '  乐乐 ');
    await user.clear(within(form).getByRole('textbox', { name: '学科列表（逗号分隔）' }));
    await user.click(within(form).getByRole('button', { name: '保存档案' }));

    await screen.findByText('已新增学习档案：乐乐');
    expect(engine.bodies('POST', '/profiles')).toEqual([
      { name: '乐乐', stage: 'junior', grade: '初中七年级（初一）', subjects: ['语文', '数学', '英语'], materials_dir: null, is_active: true },
    ]);
    await waitFor(() => expect(engine.sent('GET', '/overview').at(-1)!.url).toContain('profile_id=p2'));
    expect(await screen.findByRole('combobox', { name: '切换学习档案' })).toHaveValue('p2');
  });

  it('switches the active profile through the drop-down', async () => {
    const engine = fakeStudyEngine({ profiles: [profile('p1'), profile('p2', { is_active: false, grade: '小学二年级' })] });
    engine.on('PATCH /profiles/p2', () => {
      engine.state.profiles = engine.state.profiles.map((p) => ({ ...p, is_active: p.id === 'p2' }));
      return engine.state.profiles[1];
    });
    const { user } = renderModule();
    const choice = await screen.findByRole('combobox', { name: '切换学习档案' });
    expect(within(choice).getByRole('option', { name: 'Child p2 (小学二年级)' })).toBeInTheDocument();
    await user.selectOptions(choice, 'p2');
    expect(engine.bodies('PATCH', '/profiles/p2')).toEqual([{ is_active: true }]);
    await waitFor(() => expect(choice).toHaveValue('p2'));
  });
});

describe('StudyModule languages', () => {
  it.each<[LocaleId, string, string, string]>([
    ['en-US', 'Materials (1)', 'Parse', 'Parsed "Sheet a"'],
    ['zh-TW', '校內資料庫 (1)', '解析', '已解析《Sheet a》（812 字）'],
  ])('speaks %s, leaving titles as they are', async (locale, tab, parse, notice) => {
    writePreference(LOCALE_STORAGE_KEY, locale);
    const engine = fakeStudyEngine({ materials: [material('a')] });
    engine.on('POST /materials/a/parse', () => ({ ...material('a'), parse_status: 'ok', text_length: 812 }));
    const { user } = renderModule();
    await user.click(await screen.findByRole('tab', { name: tab }));
    await user.click(within(screen.getByRole('article', { name: 'Sheet a' })).getByRole('button', { name: parse }));
    expect(await screen.findByText(notice)).toBeInTheDocument();
  });
});
