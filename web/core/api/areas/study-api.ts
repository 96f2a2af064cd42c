import { call, get, send } from '../engine-call';
import { engineLink, fetchEngineBlob, postEngineForm } from '../engine-files';
import { nonEmpty, unlessAll } from '../query-string';

const STUDY = '/api/v1/study';
const MATERIALS = `${STUDY}/materials`;
const QUIZZES = `${STUDY}/quizzes`;
const MISTAKES = `${STUDY}/mistakes`;

export interface StudyMaterialFilter {
  profile_id?: string;
  subject?: string;
  q?: string;
}

export interface StudyMistakeFilter {
  profile_id?: string;
  subject?: string;
  status?: string;
}

export interface StudyScanOptions {
  index_only?: boolean;
  parse_limit?: number;
}

export const studyApi = {
  getStudyOverview: <T = unknown>(profileId?: string) =>
    get<T>(`${STUDY}/overview`, { profile_id: nonEmpty(profileId) }),
  listStudyProfiles: <T = unknown>() => get<T>(`${STUDY}/profiles`),
  createStudyProfile: <T = unknown>(profile: object) =>
    send<T>('POST', `${STUDY}/profiles`, profile),
  updateStudyProfile: <T = unknown>(id: string, changes: object) =>
    send<T>('PATCH', `${STUDY}/profiles/${id}`, changes),
  deleteStudyProfile: <T = unknown>(id: string) => call<T>('DELETE', `${STUDY}/profiles/${id}`),

  listStudyMaterials: <T = unknown>(filter: StudyMaterialFilter = {}) =>
    get<T>(MATERIALS, {
      profile_id: nonEmpty(filter.profile_id),
      subject: unlessAll(filter.subject),
      q: nonEmpty(filter.q),
    }),
  getStudyMaterial: <T = unknown>(id: string) => get<T>(`${MATERIALS}/${id}`),
  getStudyMaterialPreviewHtml: <T = unknown>(id: string) =>
    get<T>(`${MATERIALS}/${id}/preview-html`),
  fetchStudyMaterialBlob: (id: string) =>
    fetchEngineBlob(`${MATERIALS}/${id}/file`, '加载原文件失败'),
  aiVisionParseStudyMaterial: <T = unknown>(id: string, maxPages = 8) =>
    call<T>('POST', `${MATERIALS}/${id}/ai-vision`, { max_pages: maxPages }),
  scanStudyMaterials: <T = unknown>(profileId?: string, options: StudyScanOptions = {}) =>
    call<T>('POST', `${MATERIALS}/scan`, {
      profile_id: nonEmpty(profileId),
      index_only: options.index_only,
      parse_limit: options.parse_limit,
    }),
  parseStudyMaterialsBatch: <T = unknown>(request: object) =>
    send<T>('POST', `${MATERIALS}/parse-batch`, request),
  parseSingleStudyMaterial: <T = unknown>(id: string) =>
    call<T>('POST', `${MATERIALS}/${id}/parse`),
  uploadStudyMaterial: <T = unknown>(file: Blob, subject: string, profileId?: string) => {
    const form = new FormData();
    form.append('file', file);
    form.append('subject', subject);
    if (profileId) form.append('profile_id', profileId);
    return postEngineForm<T>(`${MATERIALS}/upload`, form);
  },
  deleteStudyMaterial: <T = unknown>(id: string, deleteFile = false) =>
    call<T>('DELETE', `${MATERIALS}/${id}`, { delete_file: deleteFile }),
  getStudyMaterialPageImageUrl: (id: string, page = 1) =>
    engineLink(`${MATERIALS}/${id}/page-image`, { page: Math.max(1, Math.floor(page)) }),

  listStudyQuizzes: <T = unknown>(profileId?: string, subject?: string) =>
    get<T>(QUIZZES, { profile_id: nonEmpty(profileId), subject: unlessAll(subject) }),
  generateStudyQuiz: <T = unknown>(request: object) =>
    send<T>('POST', `${QUIZZES}/generate`, request),
  gradeStudyQuiz: <T = unknown>(id: string, grading: object) =>
    send<T>('PATCH', `${QUIZZES}/${id}/grade`, grading),
  autoGradeStudyQuiz: <T = unknown>(id: string, answers: object[]) =>
    send<T>('POST', `${QUIZZES}/${id}/auto-grade`, { answers }),
  getStudyQuizPdfUrl: (id: string, includeAnswers = false, download = false) =>
    engineLink(`${QUIZZES}/${id}/pdf`, {
      include_answers: includeAnswers,
      download: download ? true : undefined,
    }),
  fetchStudyQuizPdfBlob: (id: string, includeAnswers = false) =>
    fetchEngineBlob(
      `${QUIZZES}/${id}/pdf?include_answers=${String(includeAnswers)}`,
      '生成 PDF 失败',
    ),
  saveStudyQuizPdf: <T = unknown>(id: string, includeAnswers = false, openApp = true) =>
    call<T>('POST', `${QUIZZES}/${id}/save-pdf`, {
      include_answers: includeAnswers,
      open_app: openApp,
    }),
  exportStudyQuizNote: <T = unknown>(id: string, includeAnswers = true) =>
    call<T>('POST', `${QUIZZES}/${id}/export-note`, { include_answers: includeAnswers }),
  deleteStudyQuiz: <T = unknown>(id: string) => call<T>('DELETE', `${QUIZZES}/${id}`),

  listStudyMistakes: <T = unknown>(filter: StudyMistakeFilter = {}) =>
    get<T>(MISTAKES, {
      profile_id: nonEmpty(filter.profile_id),
      subject: unlessAll(filter.subject),
      status: unlessAll(filter.status),
    }),
  createStudyMistake: <T = unknown>(mistake: object) => send<T>('POST', MISTAKES, mistake),
  reviewStudyMistake: <T = unknown>(id: string, passed: boolean, createReminder = false) =>
    send<T>('POST', `${MISTAKES}/${id}/review`, { passed, create_reminder: createReminder }),
  deleteStudyMistake: <T = unknown>(id: string) => call<T>('DELETE', `${MISTAKES}/${id}`),

  askStudyTutor: <T = unknown>(request: object) => send<T>('POST', `${STUDY}/tutor`, request),
  extractTutorQuestion: <T = unknown>(file: Blob, subject: string, preferAiVision = false) => {
    const form = new FormData();
    form.append('file', file);
    form.append('subject', subject);
    form.append('prefer_ai_vision', String(preferAiVision));
    return postEngineForm<T>(`${STUDY}/tutor/extract-question`, form);
  },
};
