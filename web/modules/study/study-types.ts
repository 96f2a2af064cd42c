// Engine records of the study section, as far as the page reads them.

export type Stage = 'primary' | 'junior';
export type StudyTab = 'quiz' | 'materials' | 'mistakes' | 'tutor';
export type ParseStatus = 'ok' | 'pending' | 'empty_scanned' | 'error';

export interface StudyProfile {
  id: string;
  name: string;
  stage?: Stage;
  grade: string;
  subjects?: string[];
  materials_dir?: string;
  is_custom_dir?: boolean;
  is_active?: boolean;
}

export interface WeakPoint {
  subject: string;
  knowledge_point: string;
  count: number;
}

export interface StudyOverview {
  active_profile?: StudyProfile | null;
  materials_count: number;
  materials_by_subject: Record<string, number>;
  quizzes_count: number;
  unmastered_mistakes: number;
  due_review_mistakes: number;
  weak_points: WeakPoint[];
}

export interface StudyMaterial {
  id: string;
  title: string;
  subject: string;
  file_ext: string;
  rel_path: string;
  file_size: number;
  page_count?: number | null;
  text_length: number;
  parse_status: ParseStatus;
  parse_error?: string | null;
  topics?: string[];
  summary?: string | null;
  extracted_text?: string | null;
}

export type UserResult = 'correct' | 'wrong' | 'unanswered';

export interface QuizQuestion {
  index: number;
  type: string;
  stem: string;
  options: string[];
  answer: string;
  explanation?: string;
  knowledge_point?: string;
  source_ref?: string;
  diagram_svg?: string | null;
  source_material_id?: string | null;
  source_page?: number | null;
  user_result?: UserResult | null;
  error_reason?: string | null;
  student_answer?: string | null;
}

export interface StudyQuiz {
  id: string;
  title: string;
  subject: string;
  difficulty: string;
  used_mistakes?: boolean;
  status?: string;
  correct_count?: number;
  total_count: number;
  source_titles?: string[];
  questions: QuizQuestion[];
}

export interface StudyMistake {
  id: string;
  subject: string;
  knowledge_point: string;
  error_reason: string;
  question_text: string;
  student_answer?: string | null;
  correct_answer?: string | null;
  analysis?: string | null;
  mastery_status: 'unmastered' | 'reviewing' | 'mastered';
  review_count: number;
  next_review_at?: string | null;
}

export interface TutorAnswer {
  mode: 'guide' | 'parent';
  grade: string;
  subject: string;
  knowledge_point: string;
  model_used?: string | null;
  failover_note?: string | null;
  answer_summary: string;
  guidance_steps: string[];
  guiding_question?: string | null;
  parent_teaching_tip?: string | null;
  suggested_error_reason: string;
  referenced_materials: string[];
}

export interface QuestionExtraction {
  extracted_text: string;
  ocr_engine: string;
  warning?: string | null;
  filename: string;
}

/** A translated pair as the locale helper takes it. */
export interface TextPair {
  zh: string;
  en: string;
}
