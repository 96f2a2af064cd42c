// Cozy corner art: soft watercolour sakura branches, clouds and a sleeping kitten on white.
import { HEIGHT, mirrored, seeded, svgDocument, WIDTH } from './random.mjs';

const DEFS = `
<filter id="watercolour" x="-20%" y="-20%" width="140%" height="140%">
  <feTurbulence type="fractalNoise" baseFrequency="0.035" numOctaves="3" seed="7" result="noise"/>
  <feDisplacementMap in="SourceGraphic" in2="noise" scale="9" result="wobbly"/>
  <feGaussianBlur in="wobbly" stdDeviation="1.2"/>
</filter>
<filter id="soft" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="10"/></filter>
<radialGradient id="petal" cx="0.5" cy="0.85" r="0.9">
  <stop offset="0" stop-color="#f9a8d4"/>
  <stop offset="0.6" stop-color="#fbcfe8"/>
  <stop offset="1" stop-color="#fdf2f8"/>
</radialGradient>
<radialGradient id="cushion" cx="0.5" cy="0.4" r="0.6">
  <stop offset="0" stop-color="#fde2ea"/>
  <stop offset="1" stop-color="#f9c5d5"/>
</radialGradient>`;

function blossom(x, y, size, turn) {
  let petals = '';
  for (let i = 0; i < 5; i += 1) {
    petals += `<path transform="rotate(${turn + i * 72})" d="M0 0 C-9 -8 -9 -22 -3 -27 L0 -23 L3 -27 C9 -22 9 -8 0 0 Z" fill="url(#petal)"/>`;
  }
  return `<g transform="translate(${x.toFixed(1)} ${y.toFixed(1)}) scale(${size.toFixed(2)})" filter="url(#watercolour)" opacity="0.92">
  ${petals}<circle r="4" fill="#f472b6"/><circle r="1.6" fill="#fbbf24"/>
</g>`;
}

function branch(random, points, width) {
  const path = points.map(([x, y], i) => `${i === 0 ? 'M' : 'L'}${x} ${y}`).join(' ');
  let flowers = '';
  for (let i = 1; i < points.length; i += 1) {
    const [x, y] = points[i];
    const [px, py] = points[i - 1];
    for (let k = 0; k < 3; k += 1) {
      const t = random();
      flowers += blossom(px + (x - px) * t + (random() - 0.5) * 40, py + (y - py) * t + (random() - 0.5) * 40, 0.7 + random() * 0.6, random() * 72);
    }
  }
  return `<path d="${path}" fill="none" stroke="#8b5e4a" stroke-width="${width}" stroke-linecap="round" stroke-linejoin="round" filter="url(#watercolour)" opacity="0.85"/>
${flowers}`;
}

function cloud(x, y, scale) {
  return `<g transform="translate(${x} ${y}) scale(${scale})" fill="#fde7f0" opacity="0.85" filter="url(#soft)">
  <ellipse cx="0" cy="0" rx="70" ry="26"/><ellipse cx="-34" cy="-14" rx="34" ry="24"/><ellipse cx="22" cy="-22" rx="40" ry="30"/>
</g>`;
}

function fallingPetals(random, count) {
  let out = '';
  for (let i = 0; i < count; i += 1) {
    const x = random() * WIDTH;
    const y = random() * HEIGHT;
    out += `<ellipse cx="${x.toFixed(1)}" cy="${y.toFixed(1)}" rx="5" ry="8" transform="rotate(${(random() * 180).toFixed(0)} ${x.toFixed(1)} ${y.toFixed(1)})" fill="#f9a8d4" opacity="${(0.35 + random() * 0.4).toFixed(2)}"/>`;
  }
  return out;
}

/** A kitten curled up asleep on a round cushion, drawn around (x, y). */
function sleepingKitten(x, y, fur, stripes) {
  return `<g transform="translate(${x} ${y})">
  <ellipse cx="0" cy="40" rx="150" ry="42" fill="url(#cushion)" filter="url(#watercolour)"/>
  <g filter="url(#watercolour)">
    <ellipse cx="10" cy="5" rx="105" ry="52" fill="${fur}"/>
    <path d="M-8 -46 q10 12 5 28 M24 -50 q10 12 5 28 M56 -44 q9 11 4 25 M84 -30 q7 9 2 20" fill="none" stroke="${stripes}" stroke-width="7" stroke-linecap="round" opacity="0.6"/>
    <path d="M108 22 C104 64 10 70 -60 48" fill="none" stroke="${stripes}" stroke-width="24" stroke-linecap="round" opacity="0.5"/>
    <path d="M108 22 C104 64 10 70 -60 48" fill="none" stroke="${fur}" stroke-width="18" stroke-linecap="round"/>
    <circle cx="-75" cy="0" r="46" fill="${fur}"/>
    <path d="M-112 -22 L-118 -66 L-86 -40 Z M-62 -42 L-40 -72 L-36 -30 Z" fill="${fur}"/>
    <path d="M-110 -32 L-113 -56 L-95 -40 Z M-58 -44 L-44 -62 L-42 -36 Z" fill="#f9a8d4"/>
  </g>
  <path d="M-102 2 q9 8 18 0 M-70 2 q9 8 18 0" fill="none" stroke="#4a2f2a" stroke-width="3" stroke-linecap="round"/>
  <path d="M-82 16 l4 4 l4 -4" fill="none" stroke="#d9779f" stroke-width="2.5" stroke-linecap="round" stroke-linejoin="round"/>
  <ellipse cx="-108" cy="18" rx="9" ry="5" fill="#f9a8d4" opacity="0.6"/>
  <ellipse cx="-44" cy="18" rx="9" ry="5" fill="#f9a8d4" opacity="0.6"/>
</g>`;
}

/** The little "z z" of a sleeper, kept outside any mirroring so the letters read right. */
function snoreMarks(x, y) {
  return `<text x="${x}" y="${y}" font-family="serif" font-size="26" fill="#c4a1b5" opacity="0.9">z</text>
<text x="${x + 24}" y="${y - 22}" font-family="serif" font-size="18" fill="#c4a1b5" opacity="0.7">z</text>`;
}

function scene(random, variant) {
  const art =
    variant === 'left'
      ? `${cloud(120, 110, 1.3)}${cloud(360, 210, 0.9)}
${branch(random, [[-10, 150], [80, 190], [170, 180], [250, 230], [330, 225]], 9)}
${branch(random, [[80, 190], [120, 260], [180, 300]], 5)}
${sleepingKitten(190, 580, '#fff4e6', '#f4b183')}`
      : `${cloud(150, 90, 1)}${cloud(330, 160, 1.2)}${cloud(110, 330, 0.8)}
${branch(random, [[-10, 300], [60, 330], [140, 310], [210, 350], [280, 340]], 8)}
${branch(random, [[60, 330], [90, 400], [150, 430]], 5)}
${sleepingKitten(200, 590, '#eceff4', '#a7b0c0')}`;
  const scenery = variant === 'left' ? art : mirrored(art);
  // Above the kitten's head, which the mirroring moves to the other side.
  const snore = variant === 'left' ? snoreMarks(170, 502) : snoreMarks(WIDTH - 200, 512);
  return `<rect width="${WIDTH}" height="${HEIGHT}" fill="#ffffff"/>
${fallingPetals(random, 26)}
${scenery}
${snore}`;
}

export function cozyArt(variant) {
  return svgDocument(DEFS, scene(seeded(variant === 'left' ? 5 : 17), variant));
}
