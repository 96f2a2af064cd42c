import { Copy, Smartphone } from 'lucide-react';
import { copyText } from '../../core/components/copy-text';
import { SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { Badge, SectionCard } from './section-card';
import type { PairingInfo } from './settings-types';

/** The phone pairing link as a QR code and as text, with the LAN and shortcut addresses. */
export function PairingSection({ pairing, say }: { pairing: PairingInfo; say: (message: string) => void }) {
  const { tx } = useLocale();
  const copy = async () => {
    const copied = await copyText(pairing.pairing_url);
    say(copied ? tx('已复制 iPhone 配对链接到剪贴板。', 'Pairing URL copied.') : tx('无法写入剪贴板，请手动复制下方链接。', 'Could not copy; copy the link below by hand.'));
  };
  return (
    <SectionCard
      title={tx('iPhone PWA & Shortcuts 扫码配对', 'iPhone PWA & Shortcuts QR Pairing')}
      icon={Smartphone}
      aside={pairing.lan_ip ? <Badge tone="slate">{tx('本机局域网 IP:', 'LAN IP:')} {pairing.lan_ip}</Badge> : undefined}
    >
      {pairing.pairing_note && (
        <p role="note" className="rounded-lg border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-xs break-words text-amber-200">
          {pairing.pairing_note}
        </p>
      )}
      <div className="flex flex-col gap-4 sm:flex-row sm:items-start">
        <img src={pairing.pairing_qr_svg} alt="iPhone PWA Pairing QR" width={144} height={144} className="shrink-0 self-start rounded-lg bg-white p-1.5" />
        <div className="min-w-0 space-y-2 text-sm text-slate-300">
          <p>
            {tx('iPhone 相机扫码或 Safari 打开此链接，再点「分享 → 添加到主屏幕」即可永久登录：', 'Scan with iPhone camera or open in Safari, then tap Share → Add to Home Screen:')}
          </p>
          <button type="button" onClick={() => void copy()} className={SECONDARY_BUTTON}>
            <Copy size={14} aria-hidden="true" />
            {tx('复制链接', 'Copy URL')}
          </button>
          <p className="font-mono text-xs break-all text-indigo-300">{pairing.pairing_url}</p>
          {pairing.lan_url && (
            <p className="text-xs break-all">
              {tx('局域网直连地址：', 'LAN Direct URL: ')}
              <span className="font-mono">{pairing.lan_url}</span>
            </p>
          )}
          <p className="text-xs break-all">
            {tx('iOS 快捷指令 POST 接口：', 'iOS Shortcut POST Endpoint: ')}
            <span className="font-mono">{pairing.ios_shortcut_endpoint}</span>
          </p>
        </div>
      </div>
    </SectionCard>
  );
}
