import type { FailoverPolicy } from './llm-types';
import { clampTyped } from './typed-number';

/** What the failover box shows until the engine answers. */
export const DEFAULT_FAILOVER_POLICY: FailoverPolicy = {
  auto_failover: true,
  failover_in_chat: true,
  attempt_timeout_sec: 35,
  cooldown_sec: 180,
};

/** The attempt timeout in seconds as typed, held to 10–120; 35 when blank. */
export const clampAttemptTimeout = (text: string) => clampTyped(text, 35, 10, 120);

/** The cooldown in seconds as typed, held to 30–900; 180 when blank. */
export const clampCooldown = (text: string) => clampTyped(text, 180, 30, 900);
