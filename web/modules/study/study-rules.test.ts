import { describe, expect, it } from 'vitest';
import { material } from './fake-study-engine';
import { answerKind, filterMaterials, isOptionChosen, materialKind, optionLetter, pendingCount, progressPercent, showsSymbolKeys, splitSubjects, typeBadgeClass } from './study-rules';

describe('splitSubjects', () => {
  it.each([
    ['语文，数学、英语', ['语文', '数学', '英语']],
    ['语文, 数学\n 科学 ,', ['语文', '数学', '科学']],
    ['  ', ['语文', '数学', '英语']],
    ['，、\n', ['语文', '数学', '英语']],
  ])('%j gives %j', (text, subjects) => {
    expect(splitSubjects(text)).toEqual(subjects);
  });
});

describe('options', () => {
  it.each([
    ['B、12', 'B'],
    ['b. twelve', 'B'],
    ['C）3', 'C'],
    ['D) 4', 'D'],
    ['a 5', 'A'],
    ['G. seven', 'G. seven'],
    ['Apple', 'Apple'],
    ['  12 米 ', '12 米'],
  ])('the letter of %j is %j', (option, letter) => {
    expect(optionLetter(option)).toBe(letter);
  });

  it.each([
    ['B、12', 'b', true],
    ['B、12', ' B ', true],
    ['B、12', 'B、12', true],
    ['B、12', 'A', false],
    ['12 米', '12 米', true],
    ['12 米', '1', false],
    ['A. x', '', false],
  ])('%j chosen by answer %j: %s', (option, answer, chosen) => {
    expect(isOptionChosen(option, answer)).toBe(chosen);
  });
});

describe('answerKind and symbol keys', () => {
  it.each([
    [{ type: '单选题', stem: '选一', options: ['A. 1'] }, 'options'],
    [{ type: '判断题', stem: '对吗', options: [] }, 'true_false'],
    [{ type: '填空题', stem: '3+4=（ ）', options: [] }, 'short'],
    [{ type: '口算', stem: '9×9=', options: [] }, 'short'],
    [{ type: '填空题', stem: '(1) 3+4=\n(2) 5+6=', options: [] }, 'long'],
    [{ type: '填空题', stem: '(1) 3+4=  (2) 5+6=', options: [] }, 'long'],
    [{ type: '填空题', stem: '① 3+4=  ② 5+6=', options: [] }, 'long'],
    [{ type: '解答题', stem: '求面积', options: [] }, 'long'],
  ])('%j is answered as %s', (question, kind) => {
    expect(answerKind(question)).toBe(kind);
  });

  it.each([
    ['化学', '简答题', true],
    ['物理', '实验', true],
    ['语文', '填空题', true],
    ['语文', '应用题', true],
    ['英语', '阅读理解', false],
  ])('subject %s, type %s shows keys: %s', (subject, type, shows) => {
    expect(showsSymbolKeys(subject, type)).toBe(shows);
  });

  it.each([
    ['选择填空', 'sky'],
    ['填空计算', 'violet'],
    ['化简求值', 'amber'],
    ['判断题', 'teal'],
    ['错题重练', 'rose'],
    ['阅读', 'indigo'],
  ])('type %s is coloured %s', (type, colour) => {
    expect(typeBadgeClass(type)).toContain(colour);
  });
});

describe('materials', () => {
  it.each([
    ['.PDF', 'pdf'],
    ['.heic', 'image'],
    ['.JPeG', 'image'],
    ['.docx', 'document'],
    ['.md', 'document'],
  ])('%s previews as %s', (ext, kind) => {
    expect(materialKind(ext)).toBe(kind);
  });

  const library = [
    material('ok', { parse_status: 'ok', title: 'Fractions', topics: ['通分'] }),
    material('pend', { parse_status: 'pending', subject: '语文' }),
    material('empty', { parse_status: 'empty_scanned', summary: '第一单元 Summary' }),
    material('err', { parse_status: 'error', rel_path: '数学/期中/卷子.pdf' }),
  ];
  const ids = (subject: string, status: Parameters<typeof filterMaterials>[1]['status'], search: string) =>
    filterMaterials(library, { subject, status, search }).map((m) => m.id);

  it.each([
    ['all', 'all', '', ['ok', 'pend', 'empty', 'err']],
    ['all', 'needs_attention', '', ['empty', 'err']],
    ['语文', 'all', '', ['pend']],
    ['all', 'all', ' 通分 ', ['ok']],
    ['all', 'all', 'SUMMARY', ['empty']],
    ['all', 'all', '期中', ['err']],
    ['数学', 'pending', '', []],
  ] as const)('subject %s, status %s, search %j shows %j', (subject, status, search, shown) => {
    expect(ids(subject, status, search)).toEqual(shown);
  });

  it('counts pending materials in the subject filter only', () => {
    expect(pendingCount(library, 'all')).toBe(1);
    expect(pendingCount(library, '数学')).toBe(0);
  });

  it.each([
    [0, 7, 4],
    [3, 7, 43],
    [7, 7, 100],
    [9, 7, 100],
    [0, 0, 4],
  ])('progress %i of %i fills %i%%', (done, total, percent) => {
    expect(progressPercent(done, total)).toBe(percent);
  });
});
