// Test support: the investing page rendered in the page's providers, with its frame props as spies.
import userEvent from '@testing-library/user-event';
import { vi } from 'vitest';
import { renderWithProviders } from '../../core/testing/render-app';
import { InvestingPage } from './investing-page';

/** Renders the page, in English when asked, as a user who chose that language sees it. */
export function renderInvesting({ english = false, refreshSignal = 0 } = {}) {
  if (english) localStorage.setItem('quorvell_locale', 'en-US');
  const onNavigate = vi.fn();
  const onSelectInspect = vi.fn();
  const page = (signal: number) => <InvestingPage refreshSignal={signal} onNavigate={onNavigate} onSelectInspect={onSelectInspect} />;
  const view = renderWithProviders(page(refreshSignal));
  return { onNavigate, onSelectInspect, rerender: (signal: number) => view.rerender(page(signal)), user: userEvent.setup() };
}
