// Starts the project's loopback stand-in of the WeChat iLink bot service (`quorvell-fake-ilink`):
// its login QR walks through scripted statuses, and the linked user's messages are queued here.
import { builtProgram } from './engine';
import { startLoopbackProgram } from './loopback-program';

export interface IlinkRequest {
  method: string;
  target: string;
  body: unknown;
}

export interface RunningFakeIlink {
  /** "http://127.0.0.1:<port>", for the engine's `wechat_ilink_base_url`. */
  url: string;
  /** The statuses the login QR reports, one per poll; the last one repeats. */
  scriptQr(statuses: string[]): Promise<void>;
  /** A text message from the linked user, carrying `contextToken`. */
  sendText(text: string, contextToken: string): Promise<void>;
  /** What the service received, oldest first. */
  requests(): Promise<IlinkRequest[]>;
  stop(): Promise<void>;
}

export const fakeIlinkPath = () => builtProgram('quorvell-fake-ilink');

export async function startFakeIlink(): Promise<RunningFakeIlink> {
  const { url, stop } = await startLoopbackProgram('quorvell-fake-ilink');
  const control = async <T>(method: string, path: string, body?: unknown): Promise<T> => {
    const response = await fetch(`${url}/__fake/${path}`, { method, body: body === undefined ? undefined : JSON.stringify(body) });
    if (!response.ok) throw new Error(`fake iLink ${path}: HTTP ${response.status} ${await response.text()}`);
    return (await response.json()) as T;
  };
  return {
    url,
    scriptQr: async (statuses) => void (await control('PUT', 'qr', statuses)),
    sendText: async (text, contextToken) => void (await control('POST', 'message', { text, context_token: contextToken })),
    requests: () => control<IlinkRequest[]>('GET', 'requests'),
    stop,
  };
}
