import { describe, expect, it } from 'vitest';
import { base64Decode, base64Encode, timestampToDate, urlDecode, urlEncode } from './dev-conversions';

describe('timestampToDate', () => {
  it.each([
    { input: '1700000000', iso: '2023-11-14T22:13:20.000Z' },
    { input: '1700000000000', iso: '2023-11-14T22:13:20.000Z' },
    { input: ' 0 ', iso: '1970-01-01T00:00:00.000Z' },
    { input: '-86400', iso: '1969-12-31T00:00:00.000Z' },
    { input: '', iso: null },
    { input: 'abc', iso: null },
    { input: '1e300', iso: null },
  ])('$input is $iso', ({ input, iso }) => {
    expect(timestampToDate(input)?.toISOString() ?? null).toBe(iso);
  });
});

describe('Base64 and URL', () => {
  it.each([
    { encode: base64Encode, decode: base64Decode, plain: '你好, Quorvell ✓', encoded: '5L2g5aW9LCBRdW9ydmVsbCDinJM=' },
    { encode: urlEncode, decode: urlDecode, plain: 'a b&c=你', encoded: 'a%20b%26c%3D%E4%BD%A0' },
  ])('encodes $plain and reads it back', ({ encode, decode, plain, encoded }) => {
    expect(encode(plain)).toBe(encoded);
    expect(decode(encoded)).toBe(plain);
  });

  it.each([
    { name: 'not Base64', decode: base64Decode, input: '%%%' },
    { name: 'Base64 of bytes that are no UTF-8', decode: base64Decode, input: '/w==' },
    { name: 'a broken percent escape', decode: urlDecode, input: '%E4%BD' },
  ])('$name cannot be decoded', ({ decode, input }) => {
    expect(decode(input)).toBeNull();
  });

  it('a lone surrogate cannot be URL-encoded', () => {
    expect(urlEncode('\ud800')).toBeNull();
  });
});
