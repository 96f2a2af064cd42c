import { useCallback } from 'react';
import { isDesktopShell } from '../../core/api/desktop-bridge';
import { useLocale } from '../../core/locale/locale-context';

// The page's texts name the Mac's service manager and "this Mac"; inside the shell on a Linux
// machine they name what is really there.
const LINUX_WORDS: readonly [RegExp, string, string][] = [
  [/macOS launchd/g, 'systemd 用户服务', 'systemd user service'],
  [/当前 Mac/g, '这台电脑', '这台电脑'],
  [/this Mac/g, 'this computer', 'this computer'],
];

/** True inside the desktop shell when it runs on Linux. */
export function inLinuxShell(userAgent = navigator.userAgent): boolean {
  return isDesktopShell() && /Linux/i.test(userAgent) && !/Android/i.test(userAgent);
}

function linuxText(text: string, chinese: boolean): string {
  return LINUX_WORDS.reduce((out, [pattern, zh, en]) => out.replace(pattern, chinese ? zh : en), text);
}

/** `tx` with the host's own words for the service manager and the computer. */
export function useHostText() {
  const { tx } = useLocale();
  const linux = inLinuxShell();
  return useCallback(
    (zh: string, en: string) => (linux ? tx(linuxText(zh, true), linuxText(en, false)) : tx(zh, en)),
    [linux, tx],
  );
}
