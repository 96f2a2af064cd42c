import { render } from '@testing-library/react';
import { StrictMode, type ReactNode } from 'react';
import { AppRoot } from '../app/app-root';
import { LocaleProvider } from '../locale/locale-provider';
import { ThemeProvider } from '../theme/theme-provider';
import { TEST_SECTIONS } from './test-sections';

function PageProviders({ children }: { children: ReactNode }) {
  return (
    <StrictMode>
      <ThemeProvider>
        <LocaleProvider>{children}</LocaleProvider>
      </ThemeProvider>
    </StrictMode>
  );
}

/** Renders `ui` inside the page's providers, as the page entry does; `rerender` keeps them. */
export function renderWithProviders(ui: ReactNode) {
  return render(ui, { wrapper: PageProviders });
}

/** Renders the whole page at `path` with sections that show their props. */
export function renderApp(path = '/') {
  window.history.replaceState(null, '', path);
  return renderWithProviders(<AppRoot sections={TEST_SECTIONS} />);
}
