import { useEffect, useRef, useState } from 'react';
import { isDesktopShell, invokeDesktop } from '../api/desktop-bridge';
import { connectLiveEvents, type LiveEvent } from '../api/live-events';
import { notificationOf, refreshesSections } from './live-event-rules';

interface LiveEventActions {
  pushToast: (title: string, body: string) => void;
  bumpRefresh: () => void;
}

function notifyNatively(title: string, body: string) {
  if (isDesktopShell()) {
    invokeDesktop('send_native_notification', { title, body }).catch(() => {});
    return;
  }
  // The page never asks for permission; it only uses one the user already granted.
  if (typeof Notification !== 'undefined' && Notification.permission === 'granted') {
    try {
      new Notification(title, { body });
    } catch {
      // Some browsers allow notifications only from a service worker; the toast still shows.
    }
  }
}

/** Turns one live event into a notification, a toast and a section refresh as it calls for. */
export function handleLiveEvent(event: LiveEvent, actions: LiveEventActions) {
  const notification = notificationOf(event);
  if (notification) {
    notifyNatively(notification.title, notification.body);
    actions.pushToast(notification.title, notification.body);
  }
  if (refreshesSections(event)) actions.bumpRefresh();
}

/**
 * Keeps the live-event socket open while `active`, reopening it for each connection epoch.
 * Returns whether the socket is connected.
 */
export function useLiveEvents(active: boolean, epoch: number, actions: LiveEventActions): boolean {
  const [connected, setConnected] = useState(false);
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });

  useEffect(() => {
    if (!active) return;
    const close = connectLiveEvents(
      (event) => handleLiveEvent(event, latest.current),
      setConnected,
    );
    return () => {
      close();
      setConnected(false);
    };
  }, [active, epoch]);

  return connected;
}
