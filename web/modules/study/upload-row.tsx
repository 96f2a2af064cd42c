import { Upload } from 'lucide-react';
import { useRef } from 'react';
import { FIELD, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';

const ACCEPT = '.pdf,.docx,.doc,.jpg,.jpeg,.png,.webp,.heic,.txt,.md,.rtf';

interface Props {
  subjects: string[];
  subject: string;
  uploading: boolean;
  onSubject: (subject: string) => void;
  onFiles: (files: File[]) => Promise<void>;
}

/** Uploads chosen worksheets into a subject's folder; the chooser is cleared after each round. */
export function UploadRow({ subjects, subject, uploading, onSubject, onFiles }: Props) {
  const { tx } = useLocale();
  const input = useRef<HTMLInputElement>(null);
  const label = tx('上传资料', 'Upload materials');
  return (
    <div className="flex flex-wrap items-center gap-2 text-xs text-slate-300">
      <span>{tx('或直接上传 PDF / Word / 题目图片到学科目录：', 'Or upload PDF / Word / Images:')}</span>
      <select aria-label={tx('上传到学科', 'Upload subject')} className={FIELD} value={subject} onChange={(e) => onSubject(e.target.value)}>
        {subjects.map((s) => (
          <option key={s} value={s}>
            {s}
          </option>
        ))}
      </select>
      <button type="button" className={SECONDARY_BUTTON} disabled={uploading} onClick={() => input.current?.click()}>
        <Upload size={14} aria-hidden="true" />
        {uploading ? tx('上传解析中...', 'Uploading...') : tx('选择 PDF / Word / 图片上传', 'Upload PDF / Word / Image')}
      </button>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        aria-label={label}
        accept={ACCEPT}
        onChange={(event) => {
          const target = event.currentTarget;
          const files = [...(target.files ?? [])];
          void onFiles(files).finally(() => {
            target.value = '';
          });
        }}
      />
    </div>
  );
}
