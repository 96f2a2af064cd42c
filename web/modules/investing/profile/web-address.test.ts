import { describe, expect, it } from 'vitest';
import { webAddress } from './web-address';

describe('profile links', () => {
  it.each([
    ['https://pdf.dfcfw.com/pdf/H3_AP1_1.pdf', 'https://pdf.dfcfw.com/pdf/H3_AP1_1.pdf'],
    ['www.moutaichina.com', 'http://www.moutaichina.com/'],
    ['  HTTP://Example.com/a  ', 'http://example.com/a'],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['贵州茅台 官网', null],
    ['localhost', null],
    ['', null],
    [null, null],
  ])('%j opens %j', (text, address) => {
    expect(webAddress(text)).toBe(address);
  });
});
