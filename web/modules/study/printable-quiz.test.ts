import { describe, expect, it } from 'vitest';
import { quiz } from './fake-study-engine';
import { buildPrintableQuizHtml, escapeHtml } from './printable-quiz';

const sheet = quiz('q1', {
  title: 'Fractions <1>',
  source_titles: ['Unit 3', 'Unit 4'],
  questions: [
    { index: 1, type: '计算题', stem: '算一算\n (1) 1/2+1/3 \n\n(2) "x" & y', options: [], answer: '5/6', explanation: '通分', knowledge_point: '分数加法', source_ref: '《Unit 3》第2页', diagram_svg: '<svg><rect/></svg>' },
    { index: 2, type: '选择题', stem: '<b>选</b>', options: ['A. <i>', 'B. 2'], answer: '', knowledge_point: '', source_material_id: 'm9', source_page: 0 },
  ],
});
const build = (withAnswers: boolean) =>
  buildPrintableQuizHtml(sheet, withAnswers, '小学五年级', { today: '2026/12/14', pageImageUrl: (id, page) => `/img/${id}/${page}` });

describe('buildPrintableQuizHtml', () => {
  it('escapes the four characters', () => {
    expect(escapeHtml(`<a href="x">&</a>`)).toBe('&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;');
  });

  it('writes the student sheet with a name line, blank spaces and no answers', () => {
    const html = build(false);
    expect(html).toMatch(/^<!doctype html>\n<html lang="zh-CN"><head><meta charset="utf-8">\n<title>Fractions &lt;1&gt;<\/title>/);
    expect(html).toContain('<div class="sub">小学五年级 · 数学 · 学生练习卷（姓名：__________  日期：2026/12/14） · 参考：Unit 3、Unit 4</div>');
    expect(html.match(/class="blank-space"/g)).toHaveLength(2);
    expect(html).not.toContain('参考答案');
    expect(html).not.toContain('5/6');
  });

  it('writes the answer key with answers, steps and sources', () => {
    const html = build(true);
    expect(html).toContain('家长答案与解析卷');
    expect(html).toContain('<div class="ans-box">参考答案：5/6\n分步解析：通分<div class="meta">考点：分数加法 ｜ 来源：《Unit 3》第2页</div></div>');
    expect(html).toContain('参考答案：—');
    expect(html).not.toContain('blank-space"');
  });

  it('lays out stems, figures and options with every text escaped', () => {
    const html = build(false);
    expect(html).toContain('<span class="q-no">第 1 题</span><span class="q-type">【计算题】</span><span class="q-kp">考点：分数加法</span>');
    expect(html).toContain('<div class="q-stem"><div>算一算</div><div class="stem-sub">(1) 1/2+1/3</div><div class="stem-sub">(2) &quot;x&quot; &amp; y</div></div>');
    expect(html).toContain(`<img src="data:image/svg+xml;charset=utf-8,${encodeURIComponent('<svg><rect/></svg>')}" alt="配图">`);
    expect(html).toContain('<span class="q-type">【选择题】</span></div>');
    expect(html).toContain('<div class="q-stem"><div>&lt;b&gt;选&lt;/b&gt;</div></div>');
    expect(html).toContain('<img src="/img/m9/1" alt="原卷参考配图"><div class="diagram-cap">原卷参考配图（第 1 页）</div>');
    expect(html).toContain('<ul class="opts"><li>A. &lt;i&gt;</li><li>B. 2</li></ul>');
    expect(html).not.toMatch(/<(b|i)>/);
  });

  it('leaves out a source page that has no image', () => {
    const html = buildPrintableQuizHtml(sheet, false, '小学五年级', { today: '2026/12/14', pageImageUrl: () => null });
    expect(html).not.toContain('原卷参考配图');
    expect(html).toContain('alt="配图"');
  });
});
