// Printing an HTML document without leaving the page: a hidden frame that prints and goes away.

const REMOVE_AFTER_MS = 2500;

/** Loads `html` into an invisible frame, opens the print dialog once it loads, removes the frame. */
export function printHtmlInHiddenFrame(html: string): void {
  const frame = document.createElement('iframe');
  frame.setAttribute('aria-hidden', 'true');
  Object.assign(frame.style, {
    position: 'fixed',
    right: '0',
    bottom: '0',
    width: '0',
    height: '0',
    border: '0',
    visibility: 'hidden',
  });
  frame.onload = () => {
    try {
      frame.contentWindow?.focus();
      frame.contentWindow?.print();
    } finally {
      window.setTimeout(() => frame.remove(), REMOVE_AFTER_MS);
    }
  };
  frame.srcdoc = html;
  document.body.appendChild(frame);
}
