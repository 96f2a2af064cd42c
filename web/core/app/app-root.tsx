import { useCallback, useState } from 'react';
import { setAuthToken } from '../api/connection-store';
import { isDesktopShell } from '../api/desktop-bridge';
import { ConnectingScreen } from '../frame/connecting-screen';
import { Frame } from '../frame/frame';
import { PairingForm } from '../frame/pairing-form';
import { useAdoptPreferences } from '../frame/use-adopt-preferences';
import { useConnection } from '../frame/use-connection';
import { QuickCapturePage } from '../quick-capture/quick-capture-page';
import type { SectionTable } from '../sections/section-table';
import { WidgetTableContext, type WidgetTable } from '../toolbox/widget-table';

export const QUICK_CAPTURE_PATH = '/quick-capture';

/**
 * Decides what the page shows: the capture card, the connecting screen, pairing, or the frame
 * (which shows the toolbox `widgets` pinned to its inspector).
 */
export function AppRoot({ sections, widgets = {} }: { sections: SectionTable; widgets?: WidgetTable }) {
  if (window.location.pathname === QUICK_CAPTURE_PATH) return <QuickCapturePage />;
  return (
    <WidgetTableContext.Provider value={widgets}>
      <ConnectedRoot sections={sections} />
    </WidgetTableContext.Provider>
  );
}

function ConnectedRoot({ sections }: { sections: SectionTable }) {
  const { ready, hasToken, setHasToken, health, epoch, reconnect } = useConnection();
  const [refreshSignal, setRefreshSignal] = useState(0);
  const bumpRefresh = useCallback(() => setRefreshSignal((value) => value + 1), []);
  const inShell = isDesktopShell();
  useAdoptPreferences(ready && hasToken);

  const onTokenChanged = useCallback(() => {
    reconnect();
    bumpRefresh();
  }, [reconnect, bumpRefresh]);

  const pair = (token: string) => {
    setAuthToken(token);
    setHasToken(true);
    onTokenChanged();
  };

  if (!ready && inShell) return <ConnectingScreen />;
  if (ready && !hasToken && !inShell) return <PairingForm onSubmit={pair} />;
  return (
    <Frame
      sections={sections}
      connectedWithToken={ready && hasToken}
      health={health}
      epoch={epoch}
      refreshSignal={refreshSignal}
      bumpRefresh={bumpRefresh}
      onTokenChanged={onTokenChanged}
    />
  );
}
