import { useCallback, useMemo, useState } from 'react';
import { CommandPalette } from '../palette/command-palette';
import { ThemeCornerArt } from '../theme/theme-corner-art';
import { ThemeTransitionOverlay } from '../theme/theme-transition-overlay';
import type { SectionId } from '../sections/section-ids';
import type { SectionTable } from '../sections/section-table';
import type { HealthRecord, InspectItem, Navigate } from './frame-types';
import { NarrowLayout } from './narrow-layout';
import { SectionContent } from './section-content';
import type { FrameState } from './section-props';
import { ToastStack } from './toast-stack';
import { useAgentBadge } from './use-agent-badge';
import { useLiveEvents } from './use-live-events';
import { useNarrowViewport } from './use-narrow-viewport';
import { useShortcuts } from './use-shortcuts';
import { useToasts } from './use-toasts';
import { WideLayout } from './wide-layout';

interface Props {
  sections: SectionTable;
  /** True once the token is settled and one exists: badge and live socket run then. */
  connectedWithToken: boolean;
  health: HealthRecord | null;
  epoch: number;
  refreshSignal: number;
  bumpRefresh: () => void;
  onTokenChanged: () => void;
}

/** The workbench: navigation, the active section, palette, theme art, toasts and live updates. */
export function Frame({ sections, connectedWithToken, health, epoch, refreshSignal, bumpRefresh, onTokenChanged }: Props) {
  const [active, setActive] = useState<SectionId>('today');
  const [selectedDocId, setSelectedDocId] = useState<string | null>(null);
  const [conversationId, setConversationId] = useState<string | null>(null);
  const [inspectItem, setInspectItem] = useState<InspectItem | null>(null);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const narrow = useNarrowViewport();
  const { toasts, pushToast, dismissToast } = useToasts();
  const badge = useAgentBadge(connectedWithToken, refreshSignal);
  const connected = useLiveEvents(connectedWithToken, epoch, { pushToast, bumpRefresh });

  const navigate: Navigate = useCallback((id, target) => {
    setActive(id);
    if (target?.docId) setSelectedDocId(target.docId);
    if (target?.conversationId) setConversationId(target.conversationId);
  }, []);
  const closePalette = useCallback(() => setPaletteOpen(false), []);

  useShortcuts({
    togglePalette: () => setPaletteOpen((open) => !open),
    goToday: () => setActive('today'),
  });

  const state: FrameState = useMemo(
    () => ({
      refreshSignal,
      onNavigate: navigate,
      onSelectInspect: setInspectItem,
      initialConversationId: conversationId,
      selectedDocId,
      health,
      onTokenChanged,
    }),
    [refreshSignal, navigate, conversationId, selectedDocId, health, onTokenChanged],
  );

  const Layout = narrow ? NarrowLayout : WideLayout;
  return (
    <>
      <Layout
        active={active}
        onSelect={navigate}
        health={health}
        connected={connected}
        badge={badge}
        inspectItem={inspectItem}
        onOpenPalette={() => setPaletteOpen(true)}
      >
        <SectionContent active={active} sections={sections} state={state} />
      </Layout>
      {paletteOpen && <CommandPalette onClose={closePalette} onNavigate={navigate} />}
      <ThemeCornerArt />
      <ThemeTransitionOverlay />
      <ToastStack toasts={toasts} onClose={dismissToast} />
    </>
  );
}
