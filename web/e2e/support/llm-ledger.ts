// Writes model-call history straight into an engine home's database, as if the calls had been
// made over the past days: one call-log row each and its share of the daily rollup. The engine
// must have started once on that home, so its tables exist.
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';

export interface LedgerCall {
  feature: string;
  status?: string;
  providerId?: string;
  providerName?: string;
  model?: string;
  title?: string;
  request?: string;
  response?: string;
  error?: string;
  promptTokens?: number;
  completionTokens?: number;
  latencyMs?: number | null;
  costUsd?: number;
  daysAgo?: number;
  conversationId?: string | null;
}

const quote = (text: string) => `'${text.replaceAll("'", "''")}'`;
const two = (n: number) => String(n).padStart(2, '0');

/** The local calendar day and the ISO time with offset of a moment. */
function localTimes(at: Date) {
  const day = `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
  const offset = -at.getTimezoneOffset();
  const sign = offset >= 0 ? '+' : '-';
  const zone = `${sign}${two(Math.floor(Math.abs(offset) / 60))}:${two(Math.abs(offset) % 60)}`;
  const time = `${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}`;
  return { day, iso: `${day}T${time}${zone}` };
}

function callSql(call: LedgerCall, index: number, now: number): string {
  const at = new Date(now - (call.daysAgo ?? 0) * 86_400_000 - index * 1000);
  const { day, iso } = localTimes(at);
  const status = call.status ?? 'ok';
  const prompt = call.promptTokens ?? 100;
  const completion = call.completionTokens ?? 50;
  const latency = call.latencyMs === undefined ? 500 : call.latencyMs;
  const cost = call.costUsd ?? 0.001;
  const provider = call.providerId ?? 'seeded-provider';
  const name = call.providerName ?? 'Seeded Provider';
  const model = call.model ?? 'seed-model';
  const id = `seed${String(index).padStart(22, '0')}`;
  const values = [
    quote(id), quote(id), quote(call.feature), quote(status), quote(provider), quote(name), quote(model),
    quote(call.title ?? ''), call.conversationId ? quote(call.conversationId) : 'NULL',
    quote(call.request ?? 'seeded request'), quote(call.response ?? (status === 'ok' ? 'seeded answer' : '')),
    quote(call.error ?? ''), prompt, completion, prompt + completion, 0, latency === null ? 'NULL' : latency, cost,
    'NULL', quote(day), at.getTime(), quote(iso),
  ];
  return `INSERT INTO llm_usage_log (id, call_id, feature, status, provider_id, provider_name, model,
      source_title, conversation_id, request_preview, response_preview, error_message, prompt_tokens,
      completion_tokens, total_tokens, tokens_estimated, latency_ms, estimated_cost_usd, failover_from,
      day, created_ms, created_at) VALUES (${values.join(', ')});
    INSERT INTO llm_usage_daily (day, feature, provider_id, model, provider_name, calls, ok_calls,
      prompt_tokens, completion_tokens, total_tokens, cost_usd, latency_total_ms, latency_count)
      VALUES (${quote(day)}, ${quote(call.feature)}, ${quote(provider)}, ${quote(model)}, ${quote(name)}, 1,
      ${status === 'ok' ? 1 : 0}, ${prompt}, ${completion}, ${prompt + completion}, ${cost}, ${latency ?? 0},
      ${latency === null ? 0 : 1})
      ON CONFLICT (day, feature, provider_id, model) DO UPDATE SET calls = calls + 1,
      ok_calls = ok_calls + excluded.ok_calls, prompt_tokens = prompt_tokens + excluded.prompt_tokens,
      completion_tokens = completion_tokens + excluded.completion_tokens,
      total_tokens = total_tokens + excluded.total_tokens, cost_usd = cost_usd + excluded.cost_usd,
      latency_total_ms = latency_total_ms + excluded.latency_total_ms,
      latency_count = latency_count + excluded.latency_count;`;
}

/**
 * Makes these calls the whole ledger of the engine home `home`, in one transaction: calls that
 * earlier tests on the same engine made (a provider test, say) would otherwise shift the counts.
 */
export async function seedLedger(home: string, calls: LedgerCall[]): Promise<void> {
  const now = Date.now();
  const clear = 'DELETE FROM llm_usage_log; DELETE FROM llm_usage_daily;';
  const sql = ['.timeout 5000', 'BEGIN;', clear, ...calls.map((call, index) => callSql(call, index, now)), 'COMMIT;'].join('\n');
  const run = promisify(execFile);
  const child = run('sqlite3', ['-bail', join(home, 'quorvell.db')], { encoding: 'utf8' });
  child.child.stdin?.end(sql);
  await child;
}
