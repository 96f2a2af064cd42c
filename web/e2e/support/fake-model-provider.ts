// Starts the project's fake model provider (`quorvell-fake-model-provider`), a loopback stand-in
// for the OpenAI-compatible, Anthropic and Gemini services, scripted over its own HTTP controls.
import { builtProgram } from './engine';
import { startLoopbackProgram } from './loopback-program';

export interface RunningFakeProvider {
  /** "http://127.0.0.1:<port>" */
  url: string;
  /** Replaces the script: models, the key it demands and the rules that answer requests. */
  script(script: object): Promise<void>;
  stop(): Promise<void>;
}

export const fakeProviderPath = () => builtProgram('quorvell-fake-model-provider');

export async function startFakeProvider(script: object = {}): Promise<RunningFakeProvider> {
  const { url, stop } = await startLoopbackProgram('quorvell-fake-model-provider');
  const setScript = async (next: object) => {
    const response = await fetch(`${url}/__fake/script`, { method: 'PUT', body: JSON.stringify(next) });
    if (!response.ok) throw new Error(`fake provider script: HTTP ${response.status} ${await response.text()}`);
  };
  await setScript(script);
  return { url, script: setScript, stop };
}
