import { Camera, Upload } from 'lucide-react';
import { useRef, useState, type ClipboardEvent } from 'react';
import { CARD, FIELD, INPUT, PRIMARY_BUTTON, SECONDARY_BUTTON } from '../../core/components/field-styles';
import { useLocale } from '../../core/locale/locale-context';
import { AttachmentStrip } from './attachment-strip';
import { TutorAnswerCard } from './tutor-answer-card';
import { useTutor, type TutorMode } from './use-tutor';
import type { StudyData } from './use-study-data';
import type { TutorDraft } from './use-tutor-draft';
import { ZoomView, type ZoomedImage } from './zoom-view';

const ACCEPT = 'image/*,.pdf,.docx,.doc,.txt,.md,.rtf';

/** A pasted screenshot as a file; null when the clipboard holds text (which pastes as usual) or no image. */
function pastedImage(event: ClipboardEvent): File | null {
  const clipboard = event.clipboardData;
  if (clipboard.getData('text/plain')) return null;
  const image = [...clipboard.files].find((file) => file.type.startsWith('image/'));
  if (!image) return null;
  return new File([image], `pasted_${Date.now()}.png`, { type: image.type || 'image/png' });
}

/** The tutor: a question typed, pasted, photographed or read from a file, and its explanation. */
export function TutorTab({ data, draft }: { data: StudyData; draft: TutorDraft }) {
  const { tx } = useLocale();
  const tutor = useTutor(data, draft);
  const [zoomed, setZoomed] = useState<ZoomedImage | null>(null);
  const camera = useRef<HTMLInputElement>(null);
  const picker = useRef<HTMLInputElement>(null);
  const modes: [TutorMode, string][] = [
    ['guide', tx('孩子引导模式（启发不直接给答案）', 'Student Guide Mode')],
    ['parent', tx('家长速看模式（答案+讲法）', 'Parent Quick Guide')],
  ];
  const chosen = (event: React.ChangeEvent<HTMLInputElement>) => {
    const file = event.currentTarget.files?.[0];
    event.currentTarget.value = '';
    if (file) void tutor.extract(file);
  };
  const fileInput = (ref: React.RefObject<HTMLInputElement | null>, label: string, extra: object) => (
    <input ref={ref} type="file" hidden aria-label={label} onChange={chosen} {...extra} />
  );

  return (
    <div className="space-y-3">
      <form
        aria-label={tx('AI 双模式讲题', 'AI Tutor')}
        className={`${CARD} space-y-3`}
        onSubmit={(event) => {
          event.preventDefault();
          void tutor.ask();
        }}
      >
        <div className="flex flex-wrap items-center gap-2">
          {modes.map(([id, label]) => (
            <button key={id} type="button" aria-pressed={tutor.mode === id} className={tutor.mode === id ? PRIMARY_BUTTON : SECONDARY_BUTTON} onClick={() => tutor.setMode(id)}>
              {label}
            </button>
          ))}
          <select aria-label={tx('学科', 'Subject')} className={FIELD} value={draft.subject} onChange={(e) => draft.setSubject(e.target.value)}>
            {data.subjects.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
        </div>
        <div className="flex flex-wrap items-center gap-2 text-xs text-slate-300">
          <button type="button" className={SECONDARY_BUTTON} disabled={tutor.extracting} onClick={() => camera.current?.click()}>
            <Camera size={14} aria-hidden="true" />
            {tx('手机拍照识题', 'Snap Question')}
          </button>
          <button type="button" className={SECONDARY_BUTTON} disabled={tutor.extracting} onClick={() => picker.current?.click()}>
            <Upload size={14} aria-hidden="true" />
            {tx('上传题目文件（图/PDF/Word）', 'Upload Photo / PDF / Word')}
          </button>
          {fileInput(camera, tx('拍照', 'Camera'), { accept: 'image/*', capture: 'environment' })}
          {fileInput(picker, tx('题目文件', 'Question file'), { accept: ACCEPT })}
          <label className="flex items-center gap-2">
            <input type="checkbox" checked={tutor.preferVision} onChange={(e) => tutor.setPreferVision(e.target.checked)} />
            {tx('AI 视觉精识（手写/公式/几何图更准）', 'Prefer AI Vision (handwriting/diagrams)')}
          </label>
        </div>
        {tutor.attachment && (
          <AttachmentStrip
            attachment={tutor.attachment}
            extracting={tutor.extracting}
            onRefine={() => void tutor.extract(tutor.attachment!.file, true)}
            onRemove={tutor.removeAttachment}
            onZoom={setZoomed}
          />
        )}
        <textarea
          required
          rows={4}
          aria-label={tx('题目', 'Question')}
          className={INPUT}
          value={draft.question}
          placeholder={tx(
            '粘贴题目文字、直接 Ctrl/⌘+V 粘贴题目截图，或点击上方「手机拍照识题 / 上传题目文件」自动识别（将参考同年级课内方法讲解，绝不超纲）...',
            'Paste question text/screenshot, or use Snap Question / Upload File above...',
          )}
          onChange={(e) => draft.setQuestion(e.target.value)}
          onPaste={(event) => {
            const image = pastedImage(event);
            if (!image) return;
            event.preventDefault();
            void tutor.extract(image);
          }}
        />
        <div className="flex flex-wrap gap-2">
          <input
            aria-label={tx('孩子的思路', "Child's attempt")}
            className={`${FIELD} min-w-48 flex-1`}
            value={draft.attempt}
            placeholder={tx('可选：孩子目前是怎么想/怎么算的？', "Optional: child's current attempt")}
            onChange={(e) => draft.setAttempt(e.target.value)}
          />
          <button type="submit" className={PRIMARY_BUTTON} disabled={tutor.asking || !draft.question.trim()}>
            {tutor.asking ? tx('老师正在思考...', 'Thinking...') : tx('开始讲解', 'Explain')}
          </button>
        </div>
      </form>
      {tutor.answer && <TutorAnswerCard answer={tutor.answer} onSave={() => void tutor.saveAsMistake()} />}
      {zoomed && <ZoomView image={zoomed} onClose={() => setZoomed(null)} />}
    </div>
  );
}
