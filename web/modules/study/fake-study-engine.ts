// Test support: an in-memory study engine answering over the stubbed fetch. Lists come from its
// state (tests change it between steps, as another device would); `on` answers a route with a
// handler of the test, which may hold its answer in a promise or throw to refuse with a detail.
import { jsonResponse, stubFetch, type RecordedRequest } from '../../core/testing/fake-fetch';
import type { StudyMaterial, StudyMistake, StudyOverview, StudyProfile, StudyQuiz } from './study-types';

type Body = Record<string, unknown>;
type Handler = (body: Body, request: RecordedRequest) => unknown;

export const profile = (id: string, extra: Partial<StudyProfile> = {}): StudyProfile => ({
  id,
  name: `Child ${id}`,
  stage: 'primary',
  grade: '小学五年级',
  subjects: ['语文', '数学', '英语'],
  materials_dir: '/home/parent/.quorvell/study_materials',
  is_custom_dir: false,
  is_active: true,
  ...extra,
});

export const material = (id: string, extra: Partial<StudyMaterial> = {}): StudyMaterial => ({
  id,
  title: `Sheet ${id}`,
  subject: '数学',
  file_ext: '.pdf',
  rel_path: `数学/sheet-${id}.pdf`,
  file_size: 2048,
  page_count: 2,
  text_length: 0,
  parse_status: 'pending',
  topics: [],
  ...extra,
});

export const mistake = (id: string, extra: Partial<StudyMistake> = {}): StudyMistake => ({
  id,
  subject: '数学',
  knowledge_point: '分数',
  error_reason: 'concept',
  question_text: `Question ${id}`,
  mastery_status: 'unmastered',
  review_count: 0,
  next_review_at: '2026-12-15T19:00:00+08:00',
  ...extra,
});

export const quiz = (id: string, extra: Partial<StudyQuiz> = {}): StudyQuiz => ({
  id,
  title: `Quiz ${id}`,
  subject: '数学',
  difficulty: 'standard',
  used_mistakes: false,
  status: 'pending',
  correct_count: 0,
  total_count: 1,
  source_titles: [],
  questions: [{ index: 1, type: '计算题', stem: '1+1=?', options: [], answer: '2' }],
  ...extra,
});

export interface FakeStudyState {
  profiles: StudyProfile[];
  materials: StudyMaterial[];
  quizzes: StudyQuiz[];
  mistakes: StudyMistake[];
  /** Overview fields over the counts the fake works out itself. */
  overview: Partial<StudyOverview>;
}

const STUDY = '/api/v1/study';

function overviewOf(state: FakeStudyState, profileId: string | null): StudyOverview {
  const active = state.profiles.find((p) => p.id === profileId) ?? state.profiles.find((p) => p.is_active) ?? state.profiles[0];
  const bySubject: Record<string, number> = {};
  for (const subject of active?.subjects ?? []) bySubject[subject] = state.materials.filter((m) => m.subject === subject).length;
  return {
    active_profile: active ?? null,
    materials_count: state.materials.length,
    materials_by_subject: bySubject,
    quizzes_count: state.quizzes.length,
    unmastered_mistakes: state.mistakes.filter((m) => m.mastery_status !== 'mastered').length,
    due_review_mistakes: 0,
    weak_points: [],
    ...state.overview,
  };
}

/** Installs the fake engine; returns its state, the recorded requests and helpers. */
export function fakeStudyEngine(initial: Partial<FakeStudyState> = {}) {
  const state: FakeStudyState = { profiles: [profile('p1')], materials: [], quizzes: [], mistakes: [], overview: {}, ...initial };
  const handlers: Record<string, Handler> = {
    [`GET ${STUDY}/profiles`]: () => state.profiles,
    [`GET ${STUDY}/overview`]: (_, request) => overviewOf(state, new URL(request.url, 'http://page.test').searchParams.get('profile_id')),
    [`GET ${STUDY}/materials`]: () => state.materials,
    [`GET ${STUDY}/quizzes`]: () => state.quizzes,
    [`GET ${STUDY}/mistakes`]: () => state.mistakes,
  };

  const requests = stubFetch(async (request) => {
    const path = new URL(request.url, 'http://page.test').pathname;
    const handler = handlers[`${request.method} ${path}`];
    if (!handler) return jsonResponse({ detail: `no route ${request.method} ${path}` }, 404);
    const body = typeof request.body === 'string' ? (JSON.parse(request.body) as Body) : {};
    try {
      const value = await handler(body, request);
      if (value instanceof Response) return value;
      return value === undefined ? new Response(null, { status: 204 }) : jsonResponse(value);
    } catch (error) {
      return jsonResponse({ detail: (error as Error).message }, 400);
    }
  });

  const sent = (method: string, path: string) =>
    requests.filter((r) => r.method === method && new URL(r.url, 'http://page.test').pathname === `${STUDY}${path}`);

  return {
    state,
    requests,
    /** Answers "METHOD /path" (below /api/v1/study) with `handler` from now on. */
    on: (route: string, handler: Handler) => {
      const [method, path] = route.split(' ');
      handlers[`${method} ${STUDY}${path}`] = handler;
    },
    /** The requests of one route, in order. */
    sent,
    /** The query parameters of each request to one route, in order. */
    queries: (method: string, path: string) =>
      sent(method, path).map((r) => Object.fromEntries(new URL(r.url, 'http://page.test').searchParams)),
    /** The JSON bodies sent to one route, in order. */
    bodies: (method: string, path: string) => sent(method, path).map((r) => JSON.parse(String(r.body ?? '{}')) as Body),
  };
}

/** A promise with its resolver outside, for answers a test holds back. */
export function held<T = unknown>() {
  let release!: (value: T) => void;
  const promise = new Promise<T>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}
