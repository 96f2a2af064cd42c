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

// Characters that occur in some phrase or its replacement. No phrase match can span any other
// character, nor can a replacement create one across it, so the text can be cut there and each
// piece converted on its own with the same result; pieces that fit the processor's cache make
// the many passes of the phrase table much cheaper on long texts.
const PHRASE_ALPHABET = new Set(PHRASE_PAIRS.flatMap(([simplified, traditional]) => [...simplified, ...traditional]));
const PIECE_LENGTH = 32 * 1024;

function replacePhrases(text: string): string {
  let result = text;
  for (const [simplified, traditional] of PHRASE_PAIRS) result = result.replaceAll(simplified, traditional);
  return result;
}

function replacePhrasesInPieces(text: string): string {
  if (text.length <= PIECE_LENGTH) return replacePhrases(text);
  const pieces: string[] = [];
  for (let start = 0; start < text.length; ) {
    let end = Math.min(text.length, start + PIECE_LENGTH);
    while (end < text.length && PHRASE_ALPHABET.has(text[end]!)) end += 1;
    pieces.push(replacePhrases(text.slice(start, end)));
    start = end;
  }
  return pieces.join('');
}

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
  return mapCharacters(replacePhrasesInPieces(text));
}
