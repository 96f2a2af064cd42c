/** The text a failed engine call shows: its message (the engine's `detail`), else the value itself. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
