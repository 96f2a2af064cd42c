import { Check, Pencil, Trash2, X } from 'lucide-react';
import { useLocale } from '../locale/locale-context';
import { SAVE_BUTTON, SECONDARY_BUTTON } from './field-styles';

interface EditFormButtonsProps {
  canSave: boolean;
  onCancel: () => void;
  /** The save button's text, when a section names it otherwise. */
  saveLabel?: string;
}

/** The cancel and save buttons at the end of a record's edit form; save submits the form. */
export function EditFormButtons({ canSave, onCancel, saveLabel }: EditFormButtonsProps) {
  const { tx } = useLocale();
  return (
    <div className="ml-auto flex flex-wrap gap-2">
      <button type="button" onClick={onCancel} className={SECONDARY_BUTTON}>
        <X size={14} aria-hidden="true" /> {tx('取消', 'Cancel')}
      </button>
      <button type="submit" disabled={!canSave} className={SAVE_BUTTON}>
        <Check size={14} aria-hidden="true" /> {saveLabel ?? tx('保存修改', 'Save changes')}
      </button>
    </div>
  );
}

const ICON_BUTTON = 'rounded-md p-1.5 text-slate-400 hover:bg-slate-800 hover:text-slate-100';

interface RowActionsProps {
  editLabel: string;
  deleteLabel: string;
  onEdit: () => void;
  onDelete: () => void;
}

/** The pencil and the bin at the right of a record's row, named by their tooltips. */
export function RowActions({ editLabel, deleteLabel, onEdit, onDelete }: RowActionsProps) {
  return (
    <div className="flex shrink-0 gap-0.5">
      <button type="button" onClick={onEdit} title={editLabel} aria-label={editLabel} className={ICON_BUTTON}>
        <Pencil size={14} aria-hidden="true" />
      </button>
      <button type="button" onClick={onDelete} title={deleteLabel} aria-label={deleteLabel} className={`${ICON_BUTTON} hover:text-rose-400`}>
        <Trash2 size={14} aria-hidden="true" />
      </button>
    </div>
  );
}
