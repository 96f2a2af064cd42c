// A small seeded generator, so every run draws the same pictures.
export function seeded(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export const WIDTH = 510;
export const HEIGHT = 680;

/** Mirrors a picture drawn for the left corner so its art sits at the bottom right. */
export function mirrored(content) {
  return `<g transform="translate(${WIDTH} 0) scale(-1 1)">${content}</g>`;
}

export function svgDocument(defs, body) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${WIDTH}" height="${HEIGHT}" viewBox="0 0 ${WIDTH} ${HEIGHT}">
<defs>${defs}</defs>
${body}
</svg>
`;
}
