import { useTheme } from './theme-context';

const BLEND = {
  scifi: 'mix-blend-screen opacity-[0.42]',
  cozy: 'mix-blend-multiply opacity-[0.36]',
} as const;

// Narrow screens keep the art clear of the bottom bar; wide screens set it at the bottom edge.
const PLACEMENT =
  'qv-corner-art pointer-events-none fixed bottom-16 z-20 h-[224px] w-[176px] object-cover object-bottom select-none md:bottom-0 md:h-[360px] md:w-[270px]';

/** The decorative corner images of the sci-fi and cozy themes. */
export function ThemeCornerArt() {
  const { theme } = useTheme();
  if (theme !== 'scifi' && theme !== 'cozy') return null;
  return (
    <>
      {(['left', 'right'] as const).map((side) => (
        <img
          key={`${theme}-${side}`}
          src={`/themes/${theme}-${side}.jpg`}
          alt=""
          aria-hidden="true"
          draggable={false}
          className={`${PLACEMENT} ${BLEND[theme]} qv-corner-art-${side} ${side === 'left' ? 'left-0' : 'right-0'}`}
        />
      ))}
    </>
  );
}
