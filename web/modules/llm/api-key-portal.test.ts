import { describe, expect, it } from 'vitest';
import { apiKeyPortal } from './api-key-portal';

describe('apiKeyPortal', () => {
  it.each([
    // The vendor's documented key page wins over the base URL.
    ['https://api.deepseek.com', 'https://platform.deepseek.com/api_keys', { url: 'https://platform.deepseek.com/api_keys', official: true }],
    ['', null, null],
    ['   ', null, null],
    ['https://openrouter.ai/api/v1', null, { url: 'https://openrouter.ai/settings/keys', official: true }],
    ['https://API.SiliconFlow.cn/v1', null, { url: 'https://cloud.siliconflow.cn/account/ak', official: true }],
    ['http://127.0.0.1:11434/v1', null, { url: 'https://ollama.com/download', official: true }],
    ['http://my-ollama.lan/v1', null, { url: 'https://ollama.com/download', official: true }],
    // Another port on this machine: its own address, not an official portal.
    ['http://127.0.0.1:8000/v1', null, { url: 'http://127.0.0.1:8000', official: false }],
    ['http://LOCALHOST:1234/v1', null, { url: 'http://localhost:1234', official: false }],
    ['http://[::1]:8080/v1', null, { url: 'http://[::1]:8080', official: false }],
    ['http://0.0.0.0:9000', null, { url: 'http://0.0.0.0:9000', official: false }],
    ['https://llm.example.com/api/v1', null, { url: 'https://llm.example.com', official: true }],
    ['not a url', null, null],
    // Only web addresses are offered, from the base URL and from the preset alike.
    ['javascript:alert(1)', null, null],
    ['file:///etc/passwd', null, null],
    ['https://llm.example.com/v1', 'javascript:alert(1)', { url: 'https://llm.example.com', official: true }],
  ])('%j with docs %j → %j', (base, docs, expected) => {
    expect(apiKeyPortal({ base_url: base }, docs === null ? undefined : { docs_url: docs })).toEqual(expected);
  });
});
