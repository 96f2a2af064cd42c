import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { api } from './api';
import { setAuthToken } from './connection-store';

afterEach(() => {
  vi.unstubAllGlobals();
  delete window.__QUORVELL_BRIDGE__;
});

describe('binary downloads', () => {
  it('resolves to the raw body, sending only the token', async () => {
    setAuthToken('qv_t');
    const requests = stubFetch(() => new Response(new Uint8Array([37, 80, 68, 70])));
    const blob = await api.fetchStudyQuizPdfBlob('q1', true);
    expect(new Uint8Array(await blob.arrayBuffer())).toEqual(new Uint8Array([37, 80, 68, 70]));
    expect(requests[0]?.url).toBe('/api/v1/study/quizzes/q1/pdf?include_answers=true');
    expect([...requests[0]!.headers.keys()]).toEqual(['authorization']);
  });

  it.each([
    ['material file', () => api.fetchStudyMaterialBlob('m1'), '加载原文件失败 (HTTP 404)'],
    ['quiz PDF', () => api.fetchStudyQuizPdfBlob('q1'), '生成 PDF 失败 (HTTP 404)'],
  ])('names the status when the %s fails', async (_, invoke, message) => {
    stubFetch(() => jsonResponse({ detail: 'ignored' }, 404));
    await expect(invoke()).rejects.toThrow(new Error(message));
  });
});

describe('multipart uploads', () => {
  it('sends the form fields and lets the form set its own content type', async () => {
    setAuthToken('qv_t');
    const requests = stubFetch(() => jsonResponse({ id: 'm9' }));
    const file = new File(['hello'], 'notes.txt', { type: 'text/plain' });
    await expect(api.uploadStudyMaterial(file, '数学', 'p1')).resolves.toEqual({ id: 'm9' });
    await api.extractTutorQuestion(file, '英语');
    const [upload, extract] = requests.map((r) => r.body as FormData);
    expect(upload?.get('subject')).toBe('数学');
    expect(upload?.get('profile_id')).toBe('p1');
    expect((upload?.get('file') as File).name).toBe('notes.txt');
    expect(extract?.get('prefer_ai_vision')).toBe('false');
    expect(extract?.has('profile_id')).toBe(false);
    expect(requests[0]?.headers.has('Content-Type')).toBe(false);
    expect(requests[0]?.headers.get('Authorization')).toBe('Bearer qv_t');
  });

  it('fails like any engine call', async () => {
    stubFetch(() => jsonResponse({ detail: '文件过大' }, 413));
    await expect(api.uploadStudyMaterial(new Blob(['x']), '数学')).rejects.toThrow('文件过大');
  });
});

describe('links with the token in the address', () => {
  it.each([
    ['quiz PDF for download', () => api.getStudyQuizPdfUrl('q1', true, true), 'qv_a b', 'http://127.0.0.1:18790/api/v1/study/quizzes/q1/pdf?include_answers=true&download=true&token=qv_a%20b'],
    ['quiz PDF without token', () => api.getStudyQuizPdfUrl('q1'), '', 'http://127.0.0.1:18790/api/v1/study/quizzes/q1/pdf?include_answers=false'],
    ['page image, page clamped to 1', () => api.getStudyMaterialPageImageUrl('m1', 0), 'qv_t', 'http://127.0.0.1:18790/api/v1/study/materials/m1/page-image?page=1&token=qv_t'],
  ])('builds the %s link', (_, build, token, expected) => {
    installFakeBridge();
    setAuthToken(token);
    expect(build()).toBe(expected);
  });
});
