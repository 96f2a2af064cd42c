import { useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { hasImageName } from './study-rules';
import type { QuestionExtraction, TutorAnswer } from './study-types';
import { optionalFields } from './use-mistake-form';
import type { StudyData } from './use-study-data';
import type { TutorDraft } from './use-tutor-draft';

export type TutorMode = 'guide' | 'parent';

export interface Attachment {
  file: File;
  previewUrl: string | null;
  state: 'recognizing' | 'done' | 'error';
  engine: string | null;
  warning: string;
}

const ENGINE_LABELS: Record<string, { zh: string; en: string }> = {
  llm_vision: { zh: 'AI 多模态视觉精识', en: 'AI Vision' },
  macos_vision: { zh: '本地离线 OCR', en: 'Local Vision OCR' },
};

/** The tutor's work: recognising a question from a file, asking, and keeping an answer as a mistake. */
export function useTutor(data: StudyData, draft: TutorDraft) {
  const { tx } = useLocale();
  const [mode, setMode] = useState<TutorMode>('guide');
  const [asking, setAsking] = useState(false);
  const [answer, setAnswer] = useState<TutorAnswer | null>(null);
  const [extracting, setExtracting] = useState(false);
  const [preferVision, setPreferVision] = useState(false);
  const [attachment, setAttachment] = useState<Attachment | null>(null);
  const previewUrl = useRef<string | null>(null);

  const replacePreview = (url: string | null) => {
    if (previewUrl.current) URL.revokeObjectURL(previewUrl.current);
    previewUrl.current = url;
  };
  useEffect(() => () => replacePreview(null), []);

  const extract = async (file: File, vision = preferVision) => {
    const isImage = file.type.startsWith('image/') || hasImageName(file.name);
    const url = isImage ? URL.createObjectURL(file) : null;
    replacePreview(url);
    setAttachment({ file, previewUrl: url, state: 'recognizing', engine: null, warning: '' });
    data.setNotice('');
    setExtracting(true);
    try {
      const found = await api.extractTutorQuestion<QuestionExtraction>(file, draft.subject, vision);
      setAttachment((a) => a && { ...a, state: 'done', engine: found.ocr_engine, warning: found.warning ?? '' });
      const text = found.extracted_text.trim();
      if (text) {
        draft.setQuestion(text);
        const label = ENGINE_LABELS[found.ocr_engine] ?? { zh: '文档解析', en: 'Document Parser' };
        data.setNotice(
          fillPlaceholders(
            tx('已通过「{label}」识别题目（{filename}），可核对修改后点击「开始讲解」。', 'Extracted question from {filename} via {label}. Review and click Explain.'),
            { label: tx(label.zh, label.en), filename: found.filename },
          ),
        );
      } else if (found.warning) {
        data.setNotice(found.warning);
      }
    } catch (failure) {
      const message = errorText(failure);
      setAttachment((a) => a && { ...a, state: 'error', warning: message });
      data.setNotice(message);
    } finally {
      setExtracting(false);
    }
  };

  const removeAttachment = () => {
    replacePreview(null);
    setAttachment(null);
  };

  const ask = async () => {
    const question = draft.question.trim();
    const profileId = data.activeProfile?.id;
    if (!profileId || !question) return;
    data.setNotice('');
    const attempt = draft.attempt.trim();
    const body = { profile_id: profileId, subject: draft.subject, mode, question, ...(attempt ? { student_attempt: attempt } : {}) };
    setAsking(true);
    const answered = await data.attempt(() => api.askStudyTutor<TutorAnswer>(body));
    setAsking(false);
    if (answered) setAnswer(answered.value);
  };

  const saveAsMistake = async () => {
    if (!answer || !data.activeProfile) return;
    const tip = answer.parent_teaching_tip ? [`辅导建议：${answer.parent_teaching_tip}`] : [];
    const body = {
      profile_id: data.activeProfile.id,
      subject: answer.subject,
      knowledge_point: answer.knowledge_point,
      error_reason: answer.suggested_error_reason,
      question_text: draft.question.trim(),
      ...optionalFields({ student_answer: draft.attempt }),
      correct_answer: answer.answer_summary,
      analysis: [...answer.guidance_steps, ...tip].join('\n'),
      source_ref: answer.referenced_materials[0] ?? 'AI 讲题记录',
      create_reminder: true,
    };
    if (!(await data.attempt(() => api.createStudyMistake(body)))) return;
    data.setNotice(tx('已一键收入错题本并设置明天复盘提醒', 'Saved to mistake notebook with review reminder'));
    await data.reloadActive();
  };

  return { mode, setMode, asking, answer, extracting, preferVision, setPreferVision, attachment, extract, removeAttachment, ask, saveAsMistake };
}

export type Tutor = ReturnType<typeof useTutor>;
