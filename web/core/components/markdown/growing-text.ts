// A reply arrives in thousands of small pieces. A string grown by `+=` is copied whole each time it
// is read, so drawing every piece would cost more the longer the reply; a growing text keeps the
// pieces, and reading what came after a point joins only the pieces from there.

interface Pieces {
  texts: string[];
  /** Where each piece ends in the whole text. */
  ends: number[];
}

/**
 * A text that only grows, as a value: `extended` gives a longer text that shares this one's pieces,
 * and this one stays as it was.
 */
export class GrowingText {
  private constructor(
    private readonly pieces: Pieces,
    private readonly count: number,
    readonly length: number,
  ) {}

  static empty(): GrowingText {
    return new GrowingText({ texts: [], ends: [] }, 0, 0);
  }

  /** This text with `piece` appended. Extending the same text the same way twice gives equal texts. */
  extended(piece: string): GrowingText {
    if (!piece) return this;
    let pieces = this.pieces;
    if (pieces.texts.length > this.count && pieces.texts[this.count] !== piece) {
      // This text was already extended otherwise: that longer text keeps the shared pieces.
      pieces = { texts: pieces.texts.slice(0, this.count), ends: pieces.ends.slice(0, this.count) };
    }
    if (pieces.texts.length === this.count) {
      pieces.texts.push(piece);
      pieces.ends.push(this.length + piece.length);
    }
    return new GrowingText(pieces, this.count + 1, this.length + piece.length);
  }

  /**
   * True when this text is `earlier` with nothing or more appended, as far as their shared pieces
   * show: a text extended two ways, or a new empty one, may answer false where that holds too.
   */
  continues(earlier: GrowingText): boolean {
    return this.pieces === earlier.pieces && this.count >= earlier.count;
  }

  /** The text from `from` to its end. */
  slice(from: number): string {
    const { texts, ends } = this.pieces;
    // The first piece ending after `from`.
    let low = 0;
    let high = this.count;
    while (low < high) {
      const middle = (low + high) >> 1;
      if (ends[middle]! > from) high = middle;
      else low = middle + 1;
    }
    if (low === this.count) return '';
    const pieceStart = ends[low]! - texts[low]!.length;
    return texts.slice(low, this.count).join('').slice(Math.max(0, from - pieceStart));
  }

  toString(): string {
    return this.slice(0);
  }
}
