import { afterEach, describe, expect, it, vi } from 'vitest';
import { jsonResponse, stubFetch } from '../testing/fake-fetch';
import { api } from './api';

afterEach(() => vi.unstubAllGlobals());

// Each case: the call, then the method, the URL and the JSON body it must send (undefined: none).
// The rows pick the methods whose defaults, query or body rules differ from the plain pattern.
const cases: [string, () => Promise<unknown>, string, string, unknown][] = [
  ['search default scope, encoded', () => api.search('a&b c'), 'GET', '/api/v1/search?q=a%26b%20c&scope=all', undefined],
  ['listInbox default', () => api.listInbox(), 'GET', '/api/v1/inbox?status=pending', undefined],
  ['listTodos default', () => api.listTodos(), 'GET', '/api/v1/todos?status=all', undefined],
  ['updateInbox', () => api.updateInbox('01ab', { status: 'archived' }), 'PATCH', '/api/v1/inbox/01ab', { status: 'archived' }],
  ['deleteInbox', () => api.deleteInbox('01ab'), 'DELETE', '/api/v1/inbox/01ab', undefined],
  ['testPush without message', () => api.testPush(), 'POST', '/api/v1/reminders/test-push', {}],
  ['testPush with message', () => api.testPush({ title: 't' }), 'POST', '/api/v1/reminders/test-push', { title: 't' }],
  ['reindexObsidian sends no body', () => api.reindexObsidian(), 'POST', '/api/v1/obsidian/reindex', undefined],
  ['patchUiPreferences', () => api.patchUiPreferences({ ui_theme: 'cozy' }), 'PATCH', '/api/v1/settings/preferences', { ui_theme: 'cozy' }],
  ['getTodayBrief default refresh', () => api.getTodayBrief(), 'GET', '/api/v1/brief/today?refresh=true', undefined],
  ['listInvestAssets defaults', () => api.listInvestAssets(), 'GET', '/api/v1/investing/assets?group_type=all&market=all', undefined],
  ['getLiveQuotes default', () => api.getLiveQuotes(), 'GET', '/api/v1/investing/quotes?check_alerts=false', undefined],
  ['getInvestAssetProfile refresh', () => api.getInvestAssetProfile('a1', true), 'GET', '/api/v1/investing/assets/a1/profile?refresh=true', undefined],
  ['searchInvestSymbols market all', () => api.searchInvestSymbols('茅台', 'all'), 'GET', '/api/v1/investing/search?q=%E8%8C%85%E5%8F%B0', undefined],
  ['searchInvestSymbols market given', () => api.searchInvestSymbols('aapl', 'us'), 'GET', '/api/v1/investing/search?q=aapl&market=us', undefined],
  ['listInvestEvents default', () => api.listInvestEvents(), 'GET', '/api/v1/investing/events?min_score=0', undefined],
  ['syncClsTelegraph default feeds', () => api.syncClsTelegraph(), 'POST', '/api/v1/investing/events/sync?sources=cls%2Ceastmoney%2Cths', undefined],
  ['syncClsTelegraph one feed', () => api.syncClsTelegraph(['cls']), 'POST', '/api/v1/investing/events/sync?sources=cls', undefined],
  ['commitAgentDiff', () => api.commitAgentDiff('s1', 'fix: x'), 'POST', '/api/v1/agents/sessions/s1/commit', { message: 'fix: x' }],
  ['stopAgentSession', () => api.stopAgentSession('s1'), 'POST', '/api/v1/agents/sessions/s1/stop', undefined],
  ['dispatchSoftwareInstall default', () => api.dispatchSoftwareInstall('w1'), 'POST', '/api/v1/software/w1/dispatch-install?provider=antigravity', undefined],
  ['getCostSummary default', () => api.getCostSummary(), 'GET', '/api/v1/costs/summary?currency=CNY', undefined],
  ['pollWeChatQr', () => api.pollWeChatQr('q r'), 'GET', '/api/v1/wechat/login/poll?qrcode=q%20r', undefined],
  ['testWeChatPush sends an empty object', () => api.testWeChatPush(), 'POST', '/api/v1/wechat/test', {}],
  ['testLlmProvider without model', () => api.testLlmProvider('p1'), 'POST', '/api/v1/llm/providers/p1/test', undefined],
  ['testLlmProvider with model', () => api.testLlmProvider('p1', 'glm-4'), 'POST', '/api/v1/llm/providers/p1/test?model=glm-4', undefined],
  ['fetchLlmModels without overrides', () => api.fetchLlmModels('p1'), 'POST', '/api/v1/llm/providers/p1/fetch-models', undefined],
  ['fetchLlmModels with overrides', () => api.fetchLlmModels('p1', { protocol: 'openai' }), 'POST', '/api/v1/llm/providers/p1/fetch-models', { protocol: 'openai' }],
  ['updateLlmFeatureRouting wraps the list', () => api.updateLlmFeatureRouting([{ feature: 'f' }]), 'PUT', '/api/v1/llm/feature-routing', { routes: [{ feature: 'f' }] }],
  ['getLlmUsageSummary default', () => api.getLlmUsageSummary(), 'GET', '/api/v1/llm/usage/summary?days=30', undefined],
  ['listLlmUsageLogs drops empty and zero', () => api.listLlmUsageLogs({ feature: 'all', status: '', q: 'x y', limit: 40, offset: 0 }), 'GET', '/api/v1/llm/usage/logs?feature=all&q=x%20y&limit=40', undefined],
  ['clearLlmUsageLogs without days', () => api.clearLlmUsageLogs(), 'DELETE', '/api/v1/llm/usage/logs', undefined],
  ['clearLlmUsageLogs with days', () => api.clearLlmUsageLogs(30), 'DELETE', '/api/v1/llm/usage/logs?older_than_days=30', undefined],
  ['updateChatBot encodes the key', () => api.updateChatBot('学习/bot', { name: 'n' }), 'PUT', '/api/v1/chat/bots/%E5%AD%A6%E4%B9%A0%2Fbot', { name: 'n' }],
  ['resetChatBot encodes the key', () => api.resetChatBot('a b'), 'POST', '/api/v1/chat/bots/a%20b/reset', undefined],
  ['createChatConversation without record', () => api.createChatConversation(), 'POST', '/api/v1/chat/conversations', {}],
  ['getStudyOverview without profile', () => api.getStudyOverview(), 'GET', '/api/v1/study/overview', undefined],
  ['getStudyOverview with profile', () => api.getStudyOverview('p9'), 'GET', '/api/v1/study/overview?profile_id=p9', undefined],
  ['listStudyMaterials skips subject all', () => api.listStudyMaterials({ profile_id: 'p', subject: 'all', q: '' }), 'GET', '/api/v1/study/materials?profile_id=p', undefined],
  ['listStudyMaterials with subject and q', () => api.listStudyMaterials({ subject: '数学', q: 'x' }), 'GET', '/api/v1/study/materials?subject=%E6%95%B0%E5%AD%A6&q=x', undefined],
  ['aiVisionParseStudyMaterial default', () => api.aiVisionParseStudyMaterial('m1'), 'POST', '/api/v1/study/materials/m1/ai-vision?max_pages=8', undefined],
  ['scanStudyMaterials with options', () => api.scanStudyMaterials('p', { index_only: true, parse_limit: 0 }), 'POST', '/api/v1/study/materials/scan?profile_id=p&index_only=true&parse_limit=0', undefined],
  ['scanStudyMaterials bare', () => api.scanStudyMaterials(), 'POST', '/api/v1/study/materials/scan', undefined],
  ['deleteStudyMaterial default', () => api.deleteStudyMaterial('m1'), 'DELETE', '/api/v1/study/materials/m1?delete_file=false', undefined],
  ['listStudyQuizzes subject all', () => api.listStudyQuizzes('p', 'all'), 'GET', '/api/v1/study/quizzes?profile_id=p', undefined],
  ['autoGradeStudyQuiz wraps answers', () => api.autoGradeStudyQuiz('q1', [{ index: 0 }]), 'POST', '/api/v1/study/quizzes/q1/auto-grade', { answers: [{ index: 0 }] }],
  ['saveStudyQuizPdf defaults', () => api.saveStudyQuizPdf('q1'), 'POST', '/api/v1/study/quizzes/q1/save-pdf?include_answers=false&open_app=true', undefined],
  ['exportStudyQuizNote default', () => api.exportStudyQuizNote('q1'), 'POST', '/api/v1/study/quizzes/q1/export-note?include_answers=true', undefined],
  ['listStudyMistakes skips all', () => api.listStudyMistakes({ profile_id: 'p', subject: 'all', status: 'all' }), 'GET', '/api/v1/study/mistakes?profile_id=p', undefined],
  ['reviewStudyMistake default', () => api.reviewStudyMistake('k', true), 'POST', '/api/v1/study/mistakes/k/review', { passed: true, create_reminder: false }],
  ['getToolboxWeather default', () => api.getToolboxWeather('上海'), 'GET', '/api/v1/toolbox/weather?city=%E4%B8%8A%E6%B5%B7', undefined],
  ['getToolboxWeather refresh', () => api.getToolboxWeather('x', true), 'GET', '/api/v1/toolbox/weather?city=x&refresh=true', undefined],
];

describe('api table', () => {
  it.each(cases)('%s', async (_, invoke, method, url, body) => {
    const requests = stubFetch(() => jsonResponse({}));
    await invoke();
    expect(requests).toHaveLength(1);
    expect(requests[0]?.method).toBe(method);
    expect(requests[0]?.url).toBe(url);
    const sent = requests[0]?.body;
    expect(sent === undefined ? undefined : JSON.parse(String(sent))).toEqual(body);
    expect(requests[0]?.headers.has('Content-Type')).toBe(body !== undefined);
  });
});
