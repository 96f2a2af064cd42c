// Page entry: the theme provider, inside it the locale provider, inside that the application root
// with the table of section views (the root adds the corner art and the theme switch overlay to
// the frame; the quick-capture window shows neither).
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './core/app/app-root';
import { LocaleProvider } from './core/locale/locale-provider';
import './core/styles/index.css';
import { ThemeProvider } from './core/theme/theme-provider';
import { SECTIONS, TOOLBOX_WIDGETS } from './modules/registry';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ThemeProvider>
        <LocaleProvider>
          <AppRoot sections={SECTIONS} widgets={TOOLBOX_WIDGETS} />
        </LocaleProvider>
      </ThemeProvider>
    </StrictMode>,
  );
}
