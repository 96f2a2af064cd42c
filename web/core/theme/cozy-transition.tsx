import { Heart, Sparkles } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import { ChargingBar } from './charging-bar';
import { SakuraPetals } from './sakura-petals';

/** The blossoming card that plays while switching into the cozy theme. */
export function CozyTransition() {
  const { tx } = useLocale();
  return (
    <div className="absolute inset-0 bg-gradient-to-br from-[#ffe4ef] via-[#fffaf0] to-[#fff1d6]">
      <SakuraPetals />
      <div className="flex h-full items-center justify-center">
        <div className="qv-bloom flex flex-col items-center gap-4 rounded-3xl bg-white px-10 py-8 shadow-[0_12px_40px_rgb(236_72_153/0.18)]">
          <div className="qv-badge-bounce relative flex h-20 w-20 items-center justify-center rounded-full bg-[#fde7f1]">
            <Heart aria-hidden="true" className="h-9 w-9 fill-[#ec4899] text-[#ec4899]" />
            <Sparkles aria-hidden="true" className="absolute top-3 right-3 h-4 w-4 text-[#f59e0b]" />
          </div>
          <p className="font-mono text-xs tracking-[0.35em] text-[#db2777]">SAKURA COZY MODE</p>
          <p className="text-lg font-semibold text-[#4a2236]">
            {tx('正在为你铺开可爱温馨主题 🌸', 'Preparing Cute Cozy Sakura Mode 🌸')}
          </p>
          <p className="text-sm text-[#8a5a70]">
            {tx('奶油樱花粉 · 柔和治愈每一刻', 'Soft cherry blossom cream & warm serenity')}
          </p>
          <ChargingBar track="bg-[#fde7f1]" fill="bg-gradient-to-r from-[#f472b6] to-[#fbbf24]" />
        </div>
      </div>
    </div>
  );
}
