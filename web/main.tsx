// Page entry: mounts the core frame with the table of section views.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRoot } from './core/app/app-root';
import './core/styles/index.css';
import { SECTIONS } from './modules/registry';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <AppRoot sections={SECTIONS} />
    </StrictMode>,
  );
}
