/** The text to show for a failed request: the Error's message (the engine's detail), else the value. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
