// Sci-fi corner art: glowing cyan HUD rings and a spacecraft on a near-black ground.
import { HEIGHT, mirrored, seeded, svgDocument, WIDTH } from './random.mjs';

const DEFS = `
<filter id="glow" x="-50%" y="-50%" width="200%" height="200%">
  <feGaussianBlur stdDeviation="4" result="blur"/>
  <feMerge><feMergeNode in="blur"/><feMergeNode in="SourceGraphic"/></feMerge>
</filter>
<filter id="haze" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="18"/></filter>
<radialGradient id="corner-glow" cx="0.15" cy="0.85" r="0.7">
  <stop offset="0" stop-color="#0e7490" stop-opacity="0.55"/>
  <stop offset="1" stop-color="#02060f" stop-opacity="0"/>
</radialGradient>
<linearGradient id="hull" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#e0f2fe"/>
  <stop offset="0.55" stop-color="#64748b"/>
  <stop offset="1" stop-color="#1e293b"/>
</linearGradient>
<linearGradient id="trail" x1="1" y1="0" x2="0" y2="0">
  <stop offset="0" stop-color="#67e8f9" stop-opacity="0.9"/>
  <stop offset="1" stop-color="#67e8f9" stop-opacity="0"/>
</linearGradient>`;

function stars(random, count) {
  let out = '';
  for (let i = 0; i < count; i += 1) {
    const x = (random() * WIDTH).toFixed(1);
    const y = (random() * HEIGHT).toFixed(1);
    const r = (0.4 + random() * 1.1).toFixed(2);
    out += `<circle cx="${x}" cy="${y}" r="${r}" fill="#cffafe" opacity="${(0.25 + random() * 0.6).toFixed(2)}"/>`;
  }
  return out;
}

function ticks(cx, cy, radius, count, length) {
  let out = '';
  for (let i = 0; i < count; i += 1) {
    const angle = (i / count) * Math.PI * 2;
    const x1 = cx + Math.cos(angle) * radius;
    const y1 = cy + Math.sin(angle) * radius;
    const x2 = cx + Math.cos(angle) * (radius + (i % 5 === 0 ? length * 2 : length));
    const y2 = cy + Math.sin(angle) * (radius + (i % 5 === 0 ? length * 2 : length));
    out += `<line x1="${x1.toFixed(1)}" y1="${y1.toFixed(1)}" x2="${x2.toFixed(1)}" y2="${y2.toFixed(1)}"/>`;
  }
  return out;
}

function arc(cx, cy, radius, from, to) {
  const start = [cx + Math.cos(from) * radius, cy + Math.sin(from) * radius];
  const end = [cx + Math.cos(to) * radius, cy + Math.sin(to) * radius];
  const large = to - from > Math.PI ? 1 : 0;
  return `M${start[0].toFixed(1)} ${start[1].toFixed(1)} A${radius} ${radius} 0 ${large} 1 ${end[0].toFixed(1)} ${end[1].toFixed(1)}`;
}

function hudRings(cx, cy, scale) {
  const r = (value) => value * scale;
  return `<g filter="url(#glow)" fill="none" stroke="#22d3ee">
  <circle cx="${cx}" cy="${cy}" r="${r(190)}" stroke-width="1.5" stroke-opacity="0.35"/>
  <circle cx="${cx}" cy="${cy}" r="${r(160)}" stroke-width="3" stroke-dasharray="18 10" stroke-opacity="0.8"/>
  <path d="${arc(cx, cy, r(132), -2.6, -0.4)}" stroke-width="6" stroke="#67e8f9"/>
  <path d="${arc(cx, cy, r(132), 0.3, 1.2)}" stroke-width="6" stroke="#67e8f9" stroke-opacity="0.7"/>
  <circle cx="${cx}" cy="${cy}" r="${r(104)}" stroke-width="1.2" stroke-opacity="0.7"/>
  <g stroke-width="1.4" stroke-opacity="0.75">${ticks(cx, cy, r(108), 60, r(6))}</g>
  <circle cx="${cx}" cy="${cy}" r="${r(70)}" stroke-width="2" stroke-dasharray="4 6"/>
  <circle cx="${cx}" cy="${cy}" r="${r(40)}" fill="#22d3ee" fill-opacity="0.12" stroke-width="2"/>
  <circle cx="${cx}" cy="${cy}" r="${r(10)}" fill="#a5f3fc" stroke="none"/>
  <path d="M${cx - r(230)} ${cy} H${cx - r(120)} M${cx + r(120)} ${cy} H${cx + r(230)} M${cx} ${cy - r(230)} V${cy - r(120)}" stroke-width="1" stroke-opacity="0.6"/>
</g>`;
}

function spacecraft(x, y, angle, size) {
  return `<g transform="translate(${x} ${y}) rotate(${angle}) scale(${size})">
  <path d="M-150 0 H-40" stroke="url(#trail)" stroke-width="10" stroke-linecap="round" filter="url(#glow)"/>
  <path d="M-120 -14 H-40 M-120 14 H-40" stroke="url(#trail)" stroke-width="4" stroke-linecap="round" opacity="0.7"/>
  <path d="M70 0 L10 -14 L-30 -16 L-55 -40 L-68 -40 L-52 -14 L-60 -8 L-60 8 L-52 14 L-68 40 L-55 40 L-30 16 L10 14 Z" fill="url(#hull)" stroke="#a5f3fc" stroke-width="1.5"/>
  <path d="M30 -5 L8 -8 L8 8 L30 5 Z" fill="#67e8f9" filter="url(#glow)"/>
  <path d="M-60 -7 H-48 M-60 7 H-48" stroke="#22d3ee" stroke-width="5" filter="url(#glow)"/>
  <path d="M-20 -12 L-44 -34 M-20 12 L-44 34" stroke="#0e7490" stroke-width="2"/>
</g>`;
}

function scanGrid() {
  let out = '<g stroke="#22d3ee" stroke-opacity="0.12" stroke-width="1">';
  for (let y = 470; y <= HEIGHT; y += 18 + (y - 470) / 8) out += `<line x1="0" y1="${y.toFixed(1)}" x2="${WIDTH}" y2="${y.toFixed(1)}"/>`;
  for (let i = -8; i <= 16; i += 1) out += `<line x1="${160 + i * 14}" y1="470" x2="${160 + i * 60}" y2="${HEIGHT}"/>`;
  return `${out}</g>`;
}

function scene(random, variant) {
  const base = `<rect width="${WIDTH}" height="${HEIGHT}" fill="#02060f"/>
${stars(random, 140)}`;
  const art =
    variant === 'left'
      ? `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#corner-glow)"/>
${scanGrid()}
${hudRings(150, 540, 1)}
${spacecraft(300, 300, -28, 0.95)}
<circle cx="150" cy="540" r="120" fill="#06b6d4" opacity="0.15" filter="url(#haze)"/>`
      : `<rect width="${WIDTH}" height="${HEIGHT}" fill="url(#corner-glow)"/>
<circle cx="90" cy="760" r="250" fill="#0c4a6e" stroke="#22d3ee" stroke-width="2" stroke-opacity="0.6" filter="url(#glow)"/>
<circle cx="90" cy="760" r="250" fill="#22d3ee" opacity="0.12" filter="url(#haze)"/>
${hudRings(200, 470, 0.7)}
${spacecraft(280, 220, -150, 0.7)}
${spacecraft(360, 330, -150, 0.4)}`;
  return `${base}\n${mirroredIf(variant === 'right', art)}`;
}

function mirroredIf(mirror, content) {
  return mirror ? mirrored(content) : content;
}

export function scifiArt(variant) {
  return svgDocument(DEFS, scene(seeded(variant === 'left' ? 11 : 23), variant));
}
