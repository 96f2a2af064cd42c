import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ThemeCornerArt } from './theme-corner-art';
import { ThemeProvider } from './theme-provider';

function cornerImagesIn(theme: string) {
  localStorage.setItem('quorvell_theme', theme);
  const { container } = render(
    <ThemeProvider syncPreferences={() => {}}>
      <ThemeCornerArt />
    </ThemeProvider>,
  );
  return [...container.querySelectorAll('img')].map((image) => ({
    src: image.getAttribute('src'),
    hidden: image.getAttribute('aria-hidden'),
    draggable: image.getAttribute('draggable'),
    blend: image.className.match(/mix-blend-\w+/)?.[0],
  }));
}

describe('ThemeCornerArt', () => {
  it.each(['default', 'light'])('draws nothing in the %s theme', (theme) => {
    expect(cornerImagesIn(theme)).toEqual([]);
  });

  it.each([
    ['scifi', 'mix-blend-screen'],
    ['cozy', 'mix-blend-multiply'],
  ])('puts the %s pair in the two bottom corners, hidden from assistive technology', (theme, blend) => {
    expect(cornerImagesIn(theme)).toEqual(
      ['left', 'right'].map((side) => ({ src: `/themes/${theme}-${side}.jpg`, hidden: 'true', draggable: 'false', blend })),
    );
  });
});
