import { describe, expect, it } from 'vitest';
import { CHARACTER_PAIRS, PHRASE_PAIRS } from './traditional-tables';
import { toTraditional } from './to-traditional';

describe('toTraditional', () => {
  it.each([
    // The phrase table applies before the character table, and 文件夹 before 文件.
    ['文件夹设置', '資料夾設定'],
    ['刷新数据', '重新整理資料'],
    ['打开文件', '打開檔案'],
    // Characters in neither table stay as written.
    ['干面系只台夹', '干面系只台夹'],
    ['干净的数据', '干淨的資料'],
    // Phrases are replaced everywhere, not only at the first occurrence.
    ['设置和设置', '設定和設定'],
    ['', ''],
    ['Quorvell 2.0 😀 ok', 'Quorvell 2.0 😀 ok'],
    ['皮肤设置', '佈景主題設定'],
    ['守护进程未连接', '背景服務未連線'],
  ])('%s → %s', (simplified, traditional) => {
    expect(toTraditional(simplified)).toBe(traditional);
  });

  it.each([
    // 本地 comes before 账本 in the table, so in 账本地 it claims 本 first.
    ['账本地', '帳本機'],
    // 文件 comes before 简体中文, so it claims 文 in 简体中文件.
    ['简体中文件', '簡體中檔案'],
    // 刷新 comes before 新建; once replaced, 新建 no longer matches.
    ['刷新建', '重新整理建'],
  ])('applies phrases in table order, not in text order: %s → %s', (simplified, traditional) => {
    expect(toTraditional(simplified)).toBe(traditional);
  });

  it.each([
    ['后', '後'],
    ['复', '複'],
    ['发', '發'],
    ['里', '裡'],
    ['于', '於'],
    ['准', '準'],
    ['几', '幾'],
    ['赞', '讚'],
    ['启', '啟'],
    ['为', '為'],
  ])('takes the chosen form of a character with several: %s → %s', (simplified, traditional) => {
    expect(toTraditional(simplified)).toBe(traditional);
  });

  it('maps each of the 634 covered characters to a different one', () => {
    const covered = CHARACTER_PAIRS.map(([simplified]) => simplified).join('');
    expect(new Set(covered).size).toBe(634);
    const unchanged = [...covered].filter((character) => toTraditional(character) === character);
    expect(unchanged).toEqual([]);
  });
});

describe('toTraditional on long texts', () => {
  // The plain reading of the rules: every phrase over the whole text in order, then characters.
  function reference(text: string): string {
    let result = text;
    for (const [simplified, traditional] of PHRASE_PAIRS) result = result.replaceAll(simplified, traditional);
    return [...result].map((character) => toTraditional(character)).join('');
  }

  it('converts texts far longer than one piece exactly as the whole text at once', () => {
    // Phrases, the order-sensitive pairs and halves of phrases, with few cut points between them.
    const words = [...PHRASE_PAIRS.map(([simplified]) => simplified), '账本地', '守护进代码', '新创建', '发提交', '代', '码', '守护进', '\n', ' '];
    let seed = 7;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
    for (const length of [40_000, 120_000]) {
      let text = '';
      while (text.length < length) text += words[Math.floor(random() * words.length)];
      expect(toTraditional(text)).toBe(reference(text));
    }
  });
});
