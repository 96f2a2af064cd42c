import { Cpu } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import { ChargingBar } from './charging-bar';

const GRID = {
  backgroundImage:
    'radial-gradient(circle at 50% 50%, rgb(34 211 238 / 0.22), transparent 55%),' +
    'linear-gradient(rgb(34 211 238 / 0.07) 1px, transparent 1px),' +
    'linear-gradient(90deg, rgb(34 211 238 / 0.07) 1px, transparent 1px)',
  backgroundSize: '100% 100%, 36px 36px, 36px 36px',
};

/** The holographic HUD that plays while switching into the sci-fi theme. */
export function ScifiTransition() {
  const { tx } = useLocale();
  return (
    <div className="absolute inset-0 bg-[#020712]/95 text-cyan-200 backdrop-blur-md" style={GRID}>
      <div className="qv-scan-line absolute inset-x-0 top-0 h-0.5 bg-cyan-300 shadow-[0_0_18px_4px_rgb(34_211_238/0.7)]" />
      <div className="flex h-full flex-col items-center justify-center gap-5">
        <div className="relative h-36 w-36">
          <div className="qv-ring-outer absolute inset-0 rounded-full border-2 border-dashed border-cyan-400/80" />
          <div className="qv-ring-middle absolute inset-4 rounded-full border-2 border-cyan-300/60 border-t-transparent" />
          <div className="absolute inset-9 rounded-full bg-cyan-400/15" />
          <Cpu
            aria-hidden="true"
            className="absolute inset-0 m-auto h-10 w-10 text-cyan-300 drop-shadow-[0_0_10px_rgb(34_211_238)]"
          />
        </div>
        <p className="font-mono text-xs tracking-[0.4em] text-cyan-400">QUORVELL // QUANTUM HUD</p>
        <p className="text-lg font-semibold text-cyan-100">
          {tx('正在载入科幻星际工作台...', 'Initializing Cyber Sci-Fi HUD...')}
        </p>
        <ChargingBar track="bg-cyan-950/80" fill="bg-cyan-400 shadow-[0_0_12px_rgb(34_211_238)]" />
      </div>
      <p className="absolute top-6 left-6 font-mono text-[10px] tracking-[0.3em] text-cyan-500">MATRIX SYNC</p>
      <p className="absolute right-6 bottom-6 font-mono text-[10px] tracking-[0.3em] text-cyan-500">
        OPTICAL HUD ONLINE
      </p>
    </div>
  );
}
