// Starts the real engine (`$QUORVELL_BUILD_DIR/bin/quorvell-daemon`) on a free loopback port with
// a temporary home, serving the built page, for browser tests of what a person does.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { DIST_DIR } from './static-server';

export interface RunningEngine {
  url: string;
  token: string;
  home: string;
  /** An authorised JSON request to the engine, for arranging a test's data. */
  request<T = unknown>(method: string, path: string, body?: unknown): Promise<T>;
  stop(): Promise<void>;
}

/** A program of the native build, or null when it has not been made. */
export function builtProgram(name: string): string | null {
  const buildDir = process.env.QUORVELL_BUILD_DIR ?? resolve(import.meta.dirname, '../../../build/asan');
  const path = join(buildDir, 'bin', name);
  return existsSync(path) ? path : null;
}

/** The engine program, or null when the native build has not been made. */
export const enginePath = () => builtProgram('quorvell-daemon');

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

async function waitForHealth(url: string, child: ChildProcess, output: () => string) {
  const deadline = Date.now() + 20_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`the engine exited early:\n${output()}`);
    try {
      const response = await fetch(`${url}/api/v1/health`);
      if (response.ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`the engine did not answer within 20 s:\n${output()}`);
}

/**
 * Starts the engine. `env` adds to or overrides the environment it inherits, e.g. a PATH that
 * puts a test's stand-in programs first.
 */
export async function startEngine(env: Record<string, string> = {}): Promise<RunningEngine> {
  const program = enginePath();
  if (!program) throw new Error('quorvell-daemon is not built: set QUORVELL_BUILD_DIR');
  const home = await mkdtemp(join(tmpdir(), 'quorvell-e2e-'));
  const port = await freePort();
  let log = '';
  const child = spawn(program, [], {
    env: {
      ...process.env,
      QUORVELL_HOME: home,
      QUORVELL_HOST: '127.0.0.1',
      QUORVELL_PORT: String(port),
      QUORVELL_WEB_DIST_DIR: DIST_DIR,
      ...env,
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  child.stdout?.on('data', (data) => (log += data));
  child.stderr?.on('data', (data) => (log += data));
  const url = `http://127.0.0.1:${port}`;
  try {
    await waitForHealth(url, child, () => log);
  } catch (error) {
    child.kill('SIGKILL');
    await rm(home, { recursive: true, force: true });
    throw error;
  }
  const token = (await readFile(join(home, 'auth.token'), 'utf8')).trim();

  const request = async <T>(method: string, path: string, body?: unknown): Promise<T> => {
    const response = await fetch(`${url}${path}`, {
      method,
      headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    if (!response.ok) throw new Error(`${method} ${path}: HTTP ${response.status} ${await response.text()}`);
    return (response.status === 204 ? undefined : await response.json()) as T;
  };

  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await Promise.race([exited, new Promise((done) => setTimeout(done, 5000))]);
      if (child.exitCode === null) child.kill('SIGKILL');
    }
    await rm(home, { recursive: true, force: true });
  };

  return { url, token, home, request, stop };
}
