// Starts the project's fake model provider (`quorvell-fake-model-provider`), a loopback stand-in
// for the OpenAI-compatible, Anthropic and Gemini services, scripted over its own HTTP controls.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { builtProgram } from './engine';

export interface RunningFakeProvider {
  /** "http://127.0.0.1:<port>" */
  url: string;
  /** Replaces the script: models, the key it demands and the rules that answer requests. */
  script(script: object): Promise<void>;
  stop(): Promise<void>;
}

export const fakeProviderPath = () => builtProgram('quorvell-fake-model-provider');

export async function startFakeProvider(script: object = {}): Promise<RunningFakeProvider> {
  const program = fakeProviderPath();
  if (!program) throw new Error('quorvell-fake-model-provider is not built: set QUORVELL_BUILD_DIR');
  const child = spawn(program, [], { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr?.on('data', (data) => (errors += data));
  const lines = createInterface({ input: child.stdout! });
  const port = await new Promise<string>((done, fail) => {
    lines.once('line', (line) => done(line.trim()));
    child.once('exit', (code) => fail(new Error(`the fake provider exited (${code}): ${errors}`)));
  });
  const url = `http://127.0.0.1:${port}`;

  const setScript = async (next: object) => {
    const response = await fetch(`${url}/__fake/script`, { method: 'PUT', body: JSON.stringify(next) });
    if (!response.ok) throw new Error(`fake provider script: HTTP ${response.status} ${await response.text()}`);
  };
  await setScript(script);

  const stop = async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((done) => child.once('exit', done));
    child.kill('SIGTERM');
    await exited;
  };
  return { url, script: setScript, stop };
}
