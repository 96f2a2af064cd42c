import { describe, expect, it } from 'vitest';
import { evaluateExpression } from './evaluate-expression';

describe('evaluateExpression', () => {
  it.each([
    ['(128+64)*3', 576],
    ['2^3^2', 512],
    ['-2^2', 4],
    ['0.1+0.2', 0.3],
    ['7 × 6 ÷ 3 − 1', 13],
    ['10-4-3', 3],
    ['7%4', 3],
    ['--3', 3],
    ['2*(3+4', null],
    ['1/0', null],
    ['5%0', null],
    ['1..2', null],
    ['2(3)', null],
    ['.', null],
    ['', null],
    ['   ', null],
    ['2+a', null],
    ['10^400', null],
  ])('%s gives %s', (input, value) => {
    expect(evaluateExpression(input)).toBe(value);
  });
});
