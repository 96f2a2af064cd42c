import type { Tint } from '../../core/usage/tints';

const VENDOR_BADGES: Record<string, { label: string; tint: Tint }> = {
  deepseek: { label: 'DeepSeek', tint: 'sky' },
  glm: { label: '智谱 GLM', tint: 'blue' },
  qianwen: { label: '通义千问', tint: 'violet' },
  chatgpt: { label: 'ChatGPT', tint: 'emerald' },
  gemini: { label: 'Gemini', tint: 'amber' },
  claude: { label: 'Claude', tint: 'rose' },
  custom: { label: 'Custom', tint: 'indigo' },
};

/** The badge of a vendor; a vendor the table does not know shows the custom badge. */
export function vendorBadge(vendor: string) {
  return Object.hasOwn(VENDOR_BADGES, vendor) ? VENDOR_BADGES[vendor]! : VENDOR_BADGES.custom!;
}
