import { Save, Undo2 } from 'lucide-react';
import { useId } from 'react';
import { FIELD, SAVE_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { MOST_TAGS, TAG_CHARACTERS, tagProblem, tagsOf, type TagProblem } from './note-tags';

interface Props {
  tags: string;
  onTags: (tags: string) => void;
  dirty: boolean;
  busy: boolean;
  onSave: () => void;
  onDiscard: () => void;
}

function useProblemText() {
  const { tx } = useLocale();
  return (problem: TagProblem) =>
    fillPlaceholders(
      {
        'too-many': tx('标签最多 {most} 个。', 'At most {most} tags.'),
        'too-long': tx('每个标签最多 {characters} 个字符。', 'Each tag has at most {characters} characters.'),
        control: tx('标签不能包含换行或控制字符。', 'Tags cannot hold line breaks or control characters.'),
      }[problem],
      { most: MOST_TAGS, characters: TAG_CHARACTERS },
    );
}

/** The tags field, its problem if any, the save button and, while the body is edited, discard. */
export function NoteTagsRow({ tags, onTags, dirty, busy, onSave, onDiscard }: Props) {
  const { tx } = useLocale();
  const problemText = useProblemText();
  const fieldId = useId();
  const problem = tagProblem(tagsOf(tags));
  return (
    <div className="space-y-1">
      <div className="flex flex-wrap items-center gap-2">
        <label htmlFor={fieldId} className="text-xs font-medium text-slate-400">
          Tags:
        </label>
        <input
          id={fieldId}
          value={tags}
          onChange={(event) => onTags(event.target.value)}
          placeholder={tx('逗号分隔标签, 如 daily, ai', 'Comma-separated tags, e.g. daily, ai')}
          aria-invalid={problem !== null}
          aria-describedby={problem ? `${fieldId}-problem` : undefined}
          className={`${FIELD} flex-1 basis-48`}
        />
        <button type="button" onClick={onSave} disabled={busy || problem !== null} className={SAVE_BUTTON}>
          <Save size={14} aria-hidden="true" />
          {dirty ? tx('保存笔记与标签', 'Save Note & Tags') : tx('回写 Frontmatter', 'Save Frontmatter')}
        </button>
        {dirty && (
          <button type="button" onClick={onDiscard} disabled={busy} className={SECONDARY_BUTTON}>
            <Undo2 size={14} aria-hidden="true" />
            {tx('放弃修改', 'Discard changes')}
          </button>
        )}
      </div>
      {problem && (
        <p id={`${fieldId}-problem`} role="alert" className="text-xs text-rose-300">
          {problemText(problem)}
        </p>
      )}
    </div>
  );
}
