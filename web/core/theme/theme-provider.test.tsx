import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { UiPreferences } from '../preferences/ui-preferences';
import { useTheme, type ThemeContextValue } from './theme-context';
import { THEME_TRANSITION_MS, ThemeProvider } from './theme-provider';
import { ThemeTransitionOverlay } from './theme-transition-overlay';

function renderTheme() {
  const synced: UiPreferences[] = [];
  const current: { value: ThemeContextValue | null } = { value: null };
  function Probe() {
    current.value = useTheme();
    return null;
  }
  const view = render(
    <ThemeProvider syncPreferences={(prefs) => synced.push(prefs)}>
      <Probe />
      <ThemeTransitionOverlay />
    </ThemeProvider>,
  );
  const theme = () => current.value!;
  return { synced, theme, view };
}

const rootTheme = () => document.documentElement.getAttribute('data-theme');
const themeColor = () => document.querySelector('meta[name="theme-color"]')?.getAttribute('content');
const overlay = () => screen.queryByRole('status');

/** Whether a switch animation timer was started and neither fired nor was cancelled. */
function trackTransitionTimer() {
  const started = vi.spyOn(globalThis, 'setTimeout');
  const cancelled = vi.spyOn(globalThis, 'clearTimeout');
  return () => {
    const index = started.mock.calls.findIndex(([, delay]) => delay === THEME_TRANSITION_MS);
    if (index < 0) return false;
    const timer = started.mock.results[index]!.value as unknown;
    return !cancelled.mock.calls.some(([id]) => id === timer);
  };
}

beforeEach(() => {
  document.head.innerHTML = '<meta name="theme-color" content="#0b0f17">';
  vi.useFakeTimers();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('ThemeProvider', () => {
  it.each([
    [null, 'default', '#0b0f17'],
    ['light', 'light', '#f8fafc'],
    ['scifi', 'scifi', '#030916'],
    ['cozy', 'cozy', '#fff6f9'],
    ['purple', 'default', '#0b0f17'],
    ['', 'default', '#0b0f17'],
  ])('starts from stored %j as %s with theme colour %s', (stored, expected, color) => {
    if (stored !== null) localStorage.setItem('quorvell_theme', stored);
    const { theme } = renderTheme();
    expect(theme().theme).toBe(expected);
    expect(rootTheme()).toBe(expected);
    expect(themeColor()).toBe(color);
  });

  it('plays the overlay on a switch into sci-fi and clears it after 1,520 ms', () => {
    const { theme } = renderTheme();
    act(() => theme().setTheme('scifi'));
    expect(overlay()).toHaveAttribute('data-transition', 'scifi');
    expect(theme().transitionSeq).toBe(1);
    expect(rootTheme()).toBe('scifi');
    expect(localStorage.getItem('quorvell_theme')).toBe('scifi');
    act(() => vi.advanceTimersByTime(THEME_TRANSITION_MS - 1));
    expect(overlay()).not.toBeNull();
    act(() => vi.advanceTimersByTime(1));
    expect(overlay()).toBeNull();
    expect(theme().transitioningTheme).toBeNull();
  });

  it('does not animate a switch to the current theme or into a plain theme', () => {
    localStorage.setItem('quorvell_theme', 'scifi');
    const { theme } = renderTheme();
    act(() => theme().setTheme('scifi'));
    act(() => theme().setTheme('light'));
    act(() => theme().setTheme('default'));
    expect(theme().transitionSeq).toBe(0);
    expect(overlay()).toBeNull();
  });

  it('clears a running overlay at once on a switch into a plain theme', () => {
    const { theme } = renderTheme();
    const timerPending = trackTransitionTimer();
    act(() => theme().setTheme('scifi'));
    act(() => vi.advanceTimersByTime(500));
    act(() => theme().setTheme('light'));
    expect(overlay()).toBeNull();
    expect(timerPending()).toBe(false);
  });

  it('restarts the overlay with the new variant and a fresh timer on a second quick switch', () => {
    const { theme } = renderTheme();
    act(() => theme().setTheme('cozy'));
    act(() => vi.advanceTimersByTime(1000));
    act(() => theme().setTheme('scifi'));
    expect(overlay()).toHaveAttribute('data-transition', 'scifi');
    expect(theme().transitionSeq).toBe(2);
    act(() => vi.advanceTimersByTime(1000));
    expect(overlay()).not.toBeNull();
    act(() => vi.advanceTimersByTime(THEME_TRANSITION_MS - 1000));
    expect(overlay()).toBeNull();
  });

  it('dismisses the overlay on a click anywhere on it', () => {
    const { theme } = renderTheme();
    const timerPending = trackTransitionTimer();
    act(() => theme().setTheme('cozy'));
    expect(overlay()?.querySelectorAll('[data-petal]')).toHaveLength(14);
    fireEvent.click(overlay()!);
    expect(overlay()).toBeNull();
    expect(timerPending()).toBe(false);
  });

  it('writes a user choice back, but neither animates nor writes back an adopted one', () => {
    const { theme, synced } = renderTheme();
    act(() => theme().setTheme('cozy', false));
    expect(theme().theme).toBe('cozy');
    expect(localStorage.getItem('quorvell_theme')).toBe('cozy');
    expect(overlay()).toBeNull();
    expect(synced).toEqual([]);
    act(() => theme().setTheme('light'));
    expect(synced).toEqual([{ ui_theme: 'light' }]);
  });

  it('cycles default, light, scifi, cozy and back to default', () => {
    const { theme, synced } = renderTheme();
    const seen = [];
    for (let step = 0; step < 4; step += 1) {
      act(() => theme().cycleTheme());
      seen.push(theme().theme);
    }
    expect(seen).toEqual(['light', 'scifi', 'cozy', 'default']);
    expect(synced.map((prefs) => prefs.ui_theme)).toEqual(seen);
  });

  it('keeps working in memory when storage throws', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('storage disabled');
    });
    const { theme } = renderTheme();
    expect(theme().theme).toBe('default');
    act(() => theme().setTheme('light'));
    expect(theme().theme).toBe('light');
    expect(rootTheme()).toBe('light');
  });

  it('cancels the pending timer when the provider goes away', () => {
    const { theme, view } = renderTheme();
    const timerPending = trackTransitionTimer();
    act(() => theme().setTheme('scifi'));
    expect(timerPending()).toBe(true);
    view.unmount();
    expect(timerPending()).toBe(false);
  });
});
