// Test documents whose early blocks look different once more text has come: a reply growing
// piece by piece must end up read and drawn exactly as the whole text is.
export const GROWING_DOCUMENTS: [string, string][] = [
  ['a fence closed later, one opened mid-line, one never opened', 'Run:\n```sh\nmake te\n\nst\n```\nafter ```py\nx = 1\n```\n\ntail ```ts y\n'],
  ['lists that go on, nest, restart after a blank line', '- one\n- two\n  - [x] nested\n\n- after blank\n3. num\n4. more\n---\nend'],
  ['a paragraph line that becomes a table header, rows that keep coming', 'Here:\n| a | b |\n|---|:-:|\n| 1 | 2 |\n| 3 |\n\nnext | row\n'],
  ['dashes under a paragraph, lazy lines, a quote, blank-looking lines', 'Title\n---\npara line\ncontinues lazily\n> quote\nlazy after\n# H\n\u3000\n \t\nend'],
  ['inline marks across blank lines and a closing fence', '**bold\n\nstill** `code\n\n` [link](https://a.example/x)\n```\n\n\n'],
  ['more blocks than one drawn group holds', Array.from({ length: 34 }, (_, i) => `p${i}`).join('\n\n') + '\n- a\n\n```\nopen'],
];
