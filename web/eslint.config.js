// Dependencies flow one way: modules may use core, core uses no module, and no module imports
// another (a section that needs another section goes through core or the page entry).
import js from '@eslint/js';
import importPlugin from 'eslint-plugin-import';
import reactHooks from 'eslint-plugin-react-hooks';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const moduleIds = readdirSync(join(import.meta.dirname, 'modules'), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

const zones = [
  { target: './core', from: './modules', message: 'core must not depend on a section module' },
  { target: './core', from: './main.tsx', message: 'core must not depend on the page entry' },
  ...moduleIds.map((id) => ({
    target: `./modules/${id}`,
    from: './modules',
    except: [`./${id}`],
    message: 'a section module must not import another section module',
  })),
];

// Chat replies and notes are text from models and documents: they must never reach the page as markup.
const rawHtml = [
  { selector: "JSXAttribute[name.name='dangerouslySetInnerHTML']", message: 'render text as React nodes, never as HTML' },
  { selector: "Property[key.name='dangerouslySetInnerHTML']", message: 'render text as React nodes, never as HTML' },
  {
    selector: "MemberExpression[property.name=/^(innerHTML|outerHTML|insertAdjacentHTML)$/]",
    message: 'render text as React nodes, never as HTML',
  },
];

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'coverage'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{js,mjs,ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { import: importPlugin, 'react-hooks': reactHooks },
    settings: {
      'import/resolver': { typescript: { project: './tsconfig.json' }, node: true },
      'import/extensions': ['.ts', '.tsx', '.js'],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'import/no-restricted-paths': ['error', { zones }],
      'import/no-cycle': ['error', { ignoreExternal: true }],
    },
  },
  {
    files: ['modules/chat/**', 'modules/obsidian/**', 'core/components/markdown/**'],
    rules: { 'no-restricted-syntax': ['error', ...rawHtml] },
  },
);
