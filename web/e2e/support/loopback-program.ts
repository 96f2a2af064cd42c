// Starts a stand-in service of the native build that prints the loopback port it listens on,
// then serves until it is sent SIGTERM.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { builtProgram } from './engine';

export interface LoopbackProgram {
  /** "http://127.0.0.1:<port>" */
  url: string;
  stop(): Promise<void>;
}

export async function startLoopbackProgram(name: string): Promise<LoopbackProgram> {
  const program = builtProgram(name);
  if (!program) throw new Error(`${name} is not built: set QUORVELL_BUILD_DIR`);
  const child = spawn(program, [], { stdio: ['ignore', 'pipe', 'pipe'] });
  let errors = '';
  child.stderr?.on('data', (data) => (errors += data));
  const lines = createInterface({ input: child.stdout! });
  const port = await new Promise<string>((done, fail) => {
    lines.once('line', (line) => done(line.trim()));
    child.once('exit', (code) => fail(new Error(`${name} exited (${code}): ${errors}`)));
  });

  const stop = async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((done) => child.once('exit', done));
    child.kill('SIGTERM');
    await exited;
  };
  return { url: `http://127.0.0.1:${port}`, stop };
}
