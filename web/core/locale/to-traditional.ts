import { CHARACTER_PAIRS, PHRASE_PAIRS } from './traditional-tables';

// Every covered character lies in the Basic Multilingual Plane, so one UTF-16 code unit maps to
// one code unit and a flat array indexed by code unit is the whole table (0 = no entry).
const CHARACTER_TABLE = buildCharacterTable();

function buildCharacterTable(): Uint16Array {
  const table = new Uint16Array(0x10000);
  for (const [simplified, traditional] of CHARACTER_PAIRS) {
    if (simplified.length !== traditional.length) {
      throw new Error(`character table rows differ in length: ${simplified.length} and ${traditional.length}`);
    }
    for (let i = 0; i < simplified.length; i += 1) {
      const from = simplified.charCodeAt(i);
      const to = traditional.charCodeAt(i);
      if (from !== to && table[from] === 0) table[from] = to;
    }
  }
  return table;
}

const UTF16 = new TextDecoder('utf-16le');

function mapCharacters(text: string): string {
  const codes = new Uint16Array(text.length);
  let changed = false;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    const mapped = CHARACTER_TABLE[code]!;
    changed ||= mapped !== 0;
    codes[i] = mapped === 0 ? code : mapped;
  }
  return changed ? UTF16.decode(codes) : text;
}

/**
 * Simplified Chinese interface text in Traditional form: the phrase pairs first, in their order,
 * each over the whole text; then character by character. Anything not covered stays as it is.
 */
export function toTraditional(text: string): string {
  let result = text;
  for (const [simplified, traditional] of PHRASE_PAIRS) result = result.replaceAll(simplified, traditional);
  return mapCharacters(result);
}
