// toTraditional against opencc-js (Simplified to Traditional, Taiwan standard) on the same 1 MB
// of Simplified Chinese interface text, in one run. Prints both throughputs and the ratio.
import * as OpenCC from 'opencc-js';
import { toTraditional } from '../core/locale/to-traditional';
import { ZH_CN } from '../core/locale/messages/zh-cn';
import { median, seededRandom } from './bench-tools';

const TARGET_BYTES = 1024 * 1024;
const ROUNDS = 11;

// The interface's own Simplified texts and some longer prose, shuffled into 1 MB.
function sampleText(): string {
  const pool = [
    ...Object.values(ZH_CN),
    '今天的晨报已经生成，请在晚间复盘时查看投资组合的状态与风险提示。',
    '把网页剪藏保存到收件箱后，智能体会自动分诊并创建待办事项。',
    '服务器未连接时，本地缓存的数据仍然可以搜索、筛选与导出。',
    '孩子的错题本会按学科归类，AI 辅导老师逐题讲解并生成相似练习。',
  ];
  const random = seededRandom(2024);
  const parts: string[] = [];
  let size = 0;
  while (size < TARGET_BYTES) {
    const piece = pool[Math.floor(random() * pool.length)]!;
    parts.push(piece, '\n');
    size += Buffer.byteLength(piece) + 1;
  }
  return parts.join('');
}

const peer = OpenCC.Converter({ from: 'cn', to: 'tw' });
const converters = { ours: toTraditional, peer };

/** Times both converters in alternating rounds, so load from elsewhere weighs on both alike. */
function measure(text: string) {
  const times = { ours: [] as number[], peer: [] as number[] };
  for (let round = 0; round < ROUNDS; round++) {
    for (const side of ['ours', 'peer'] as const) {
      const start = performance.now();
      const output = converters[side](text);
      times[side].push(performance.now() - start);
      if (output.length === 0) throw new Error(`${side} produced nothing`);
    }
  }
  return { ours: median(times.ours), peer: median(times.peer) };
}

const text = sampleText();
const mb = Buffer.byteLength(text) / (1024 * 1024);
converters.ours(text);
converters.peer(text);
const { ours, peer: theirs } = measure(text);
const rate = (ms: number) => `${(mb / (ms / 1000)).toFixed(1)} MB/s`;
console.log(`text: ${mb.toFixed(2)} MB of Simplified Chinese, ${text.length} characters`);
console.log(`toTraditional ${rate(ours)} (${ours.toFixed(1)} ms), opencc-js ${rate(theirs)} (${theirs.toFixed(1)} ms)`);
console.log(`  ratio (toTraditional / opencc-js throughput): ${(theirs / ours).toFixed(2)}x`);
