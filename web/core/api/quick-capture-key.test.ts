import { afterEach, describe, expect, it } from 'vitest';
import { installFakeBridge } from '../testing/fake-bridge';
import { changeQuickCaptureKey, getQuickCaptureKey, keyLabel, rememberQuickCaptureKey } from './quick-capture-key';

afterEach(() => {
  delete window.__QUORVELL_BRIDGE__;
});

describe('the quick-capture key', () => {
  it.each([
    ['<Alt>space', 'Alt+Space'],
    ['<Control><Alt>k', 'Ctrl+Alt+K'],
    ['<Primary><Shift>F5', 'Ctrl+Shift+F5'],
    ['<Super>q', 'Super+Q'],
  ])('%s reads as %s', (accelerator, label) => {
    expect(keyLabel(accelerator)).toBe(label);
  });

  it('keeps what the shell answers and ignores answers without a key', () => {
    rememberQuickCaptureKey({
      quick_capture_shortcut: '<Alt>space',
      quick_capture_shortcut_active: false,
      quick_capture_shortcut_error: 'taken',
    });
    expect(getQuickCaptureKey()).toEqual({ accelerator: '<Alt>space', active: false, error: 'taken' });
    rememberQuickCaptureKey({});
    expect(getQuickCaptureKey()?.accelerator).toBe('<Alt>space');
  });

  it('changes the key through the shell, and keeps the old one when the shell refuses', async () => {
    const bridge = installFakeBridge({
      set_quick_capture_shortcut: ({ accelerator }) => {
        if (accelerator === '<Super>e') throw new Error('快捷键 Super+E 无法注册：taken');
        return { quick_capture_shortcut: accelerator, quick_capture_shortcut_active: true };
      },
    });
    await expect(changeQuickCaptureKey('<Control><Alt>k')).resolves.toEqual({
      accelerator: '<Control><Alt>k',
      active: true,
    });
    await expect(changeQuickCaptureKey('<Super>e')).rejects.toBe('快捷键 Super+E 无法注册：taken');
    expect(getQuickCaptureKey()?.accelerator).toBe('<Control><Alt>k');
    expect(bridge.calls.map((call) => call.args)).toEqual([
      { accelerator: '<Control><Alt>k' },
      { accelerator: '<Super>e' },
    ]);
  });
});
