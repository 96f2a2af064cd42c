// The calculator's arithmetic: a recursive-descent reader over sums, products (with % as
// remainder), right-associative powers, leading signs and parenthesised groups. Signs bind
// tighter than powers, so -2^2 is 4.

const ALLOWED = /^[0-9+\-*/%^().]+$/;

/** The value of `input` rounded to 10 decimals, or null when it is no valid expression. */
export function evaluateExpression(input: string): number | null {
  const text = input.replace(/×/g, '*').replace(/÷/g, '/').replace(/−/g, '-').replace(/\s+/g, '');
  if (!text || !ALLOWED.test(text)) return null;
  const reader = new Reader(text);
  const value = reader.sum();
  if (!reader.atEnd() || !Number.isFinite(value)) return null;
  const rounded = Math.round(value * 1e10) / 1e10;
  return Object.is(rounded, -0) ? 0 : rounded;
}

class Reader {
  private at = 0;

  constructor(private readonly text: string) {}

  atEnd(): boolean {
    return this.at >= this.text.length;
  }

  private peek(): string {
    return this.text[this.at] ?? '';
  }

  sum(): number {
    let value = this.product();
    while (this.peek() === '+' || this.peek() === '-') {
      const operator = this.text[this.at++];
      const right = this.product();
      value = operator === '+' ? value + right : value - right;
    }
    return value;
  }

  private product(): number {
    let value = this.power();
    while (this.peek() === '*' || this.peek() === '/' || this.peek() === '%') {
      const operator = this.text[this.at++];
      const right = this.power();
      if (operator === '*') value *= right;
      else if (right === 0) return NaN;
      else value = operator === '/' ? value / right : value % right;
    }
    return value;
  }

  private power(): number {
    const base = this.signed();
    if (this.peek() !== '^') return base;
    this.at++;
    return base ** this.power();
  }

  private signed(): number {
    let sign = 1;
    while (this.peek() === '+' || this.peek() === '-') {
      if (this.text[this.at++] === '-') sign = -sign;
    }
    return sign * this.primary();
  }

  private primary(): number {
    if (this.peek() === '(') {
      this.at++;
      const value = this.sum();
      if (this.peek() !== ')') return NaN;
      this.at++;
      return value;
    }
    const start = this.at;
    let dots = 0;
    while (/[0-9.]/.test(this.peek())) {
      if (this.peek() === '.') dots++;
      this.at++;
    }
    const number = this.text.slice(start, this.at);
    if (dots > 1 || !/[0-9]/.test(number)) return NaN;
    return Number(number);
  }
}
