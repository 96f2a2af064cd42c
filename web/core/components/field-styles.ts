// Class lists shared by the sections' fields and buttons.

/** A field that takes the width its row gives it. */
export const FIELD =
  'min-w-0 rounded-lg border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 outline-none focus:border-indigo-500 disabled:opacity-60';

export const INPUT = `${FIELD} w-full`;

export const LABEL = 'block text-xs font-medium text-slate-400';

export const PRIMARY_BUTTON =
  'inline-flex items-center justify-center gap-1.5 rounded-lg bg-indigo-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-indigo-500 disabled:cursor-not-allowed disabled:opacity-50';

export const SECONDARY_BUTTON =
  'inline-flex items-center justify-center gap-1.5 rounded-lg border border-slate-700 px-3 py-1.5 text-xs text-slate-200 hover:bg-slate-800 disabled:cursor-not-allowed disabled:opacity-50';

export const CARD = 'qv-surface-card rounded-xl border border-slate-800 bg-slate-900 p-4';

/** The button that saves an edit. */
export const SAVE_BUTTON =
  'inline-flex items-center justify-center gap-1.5 rounded-lg bg-emerald-600 px-3 py-1.5 text-xs font-medium text-white hover:bg-emerald-500 disabled:cursor-not-allowed disabled:opacity-50';

/** A record's row while it is being edited. */
export const EDIT_FORM = 'space-y-2 rounded-xl border border-indigo-500/50 bg-slate-900 p-3';
