// Page entry: the theme provider, inside it the locale provider, inside that the core frame with
// the table of section views, the corner art and the theme switch overlay above it all.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './core/app/app-root';
import { LocaleProvider } from './core/locale/locale-provider';
import './core/styles/index.css';
import { ThemeCornerArt } from './core/theme/theme-corner-art';
import { ThemeProvider } from './core/theme/theme-provider';
import { ThemeTransitionOverlay } from './core/theme/theme-transition-overlay';
import { SECTIONS } from './modules/registry';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ThemeProvider>
        <LocaleProvider>
          <AppRoot sections={SECTIONS} />
          <ThemeCornerArt />
          <ThemeTransitionOverlay />
        </LocaleProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}
