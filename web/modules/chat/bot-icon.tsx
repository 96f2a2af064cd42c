import { Bot, GraduationCap, HeartHandshake, TrendingUp } from 'lucide-react';

const ICONS = {
  graduation: { Icon: GraduationCap, tone: 'bg-sky-500/15 text-sky-300' },
  trending: { Icon: TrendingUp, tone: 'bg-amber-500/15 text-amber-300' },
  heart: { Icon: HeartHandshake, tone: 'bg-rose-500/15 text-rose-300' },
} as const;
const ROBOT = { Icon: Bot, tone: 'bg-indigo-500/15 text-indigo-300' };

/** A role bot's icon in its colour; an unknown icon name shows a robot. */
export function BotIcon({ icon, size = 16 }: { icon: string; size?: number }) {
  const { Icon, tone } = ICONS[icon as keyof typeof ICONS] ?? ROBOT;
  return (
    <span className={`inline-flex shrink-0 items-center justify-center rounded-lg p-1.5 ${tone}`} data-icon={icon in ICONS ? icon : 'robot'}>
      <Icon size={size} aria-hidden="true" />
    </span>
  );
}
