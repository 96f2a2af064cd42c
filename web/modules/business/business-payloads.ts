import type { BizContact, BizProject } from './business-types';

// The bodies the business page sends. A new record leaves empty texts out; an edit sends them as
// null, which clears them in the engine.

export interface ProjectForm {
  title: string;
  stage: string;
  pain_point: string;
  monetization_model: string;
  estimated_cost: string;
  actual_revenue: string;
  next_action: string;
  local_repo_path: string;
}

export interface ContactForm {
  name: string;
  role_or_company: string;
  contact_channel: string;
  next_followup_at: string;
  notes_summary: string;
}

export const EMPTY_PROJECT: ProjectForm = {
  title: '',
  stage: 'idea',
  pain_point: '',
  monetization_model: '',
  estimated_cost: '0',
  actual_revenue: '0',
  next_action: '',
  local_repo_path: '',
};

export const EMPTY_CONTACT: ContactForm = { name: '', role_or_company: '', contact_channel: '', next_followup_at: '', notes_summary: '' };

/** A money field's number; 0 when it holds none. */
const money = (text: string) => {
  const value = Number(text);
  return Number.isFinite(value) ? value : 0;
};

/** Each named text trimmed: left out when empty (`cleared` undefined), else sent as `cleared`. */
function texts<F>(form: F, names: (keyof F & string)[], cleared?: null) {
  const body: Record<string, string | null> = {};
  for (const name of names) {
    const value = String(form[name]).trim();
    if (value) body[name] = value;
    else if (cleared === null) body[name] = null;
  }
  return body;
}

const PROJECT_TEXTS = ['pain_point', 'monetization_model', 'next_action'] as const;
const CONTACT_TEXTS = ['role_or_company', 'contact_channel', 'notes_summary'] as const;

export function newProjectBody(form: ProjectForm) {
  return {
    title: form.title.trim(),
    stage: form.stage,
    ...texts(form, [...PROJECT_TEXTS]),
    estimated_cost: money(form.estimated_cost),
    actual_revenue: money(form.actual_revenue),
  };
}

export function editedProjectBody(form: ProjectForm) {
  return {
    title: form.title.trim(),
    stage: form.stage,
    ...texts(form, [...PROJECT_TEXTS, 'local_repo_path'], null),
    estimated_cost: money(form.estimated_cost),
    actual_revenue: money(form.actual_revenue),
  };
}

export function formOfProject(project: BizProject): ProjectForm {
  return {
    title: project.title,
    stage: project.stage,
    pain_point: project.pain_point ?? '',
    monetization_model: project.monetization_model ?? '',
    estimated_cost: String(project.estimated_cost ?? 0),
    actual_revenue: String(project.actual_revenue ?? 0),
    next_action: project.next_action ?? '',
    local_repo_path: project.local_repo_path ?? '',
  };
}

export function newContactBody(form: ContactForm) {
  return { name: form.name.trim(), ...texts(form, [...CONTACT_TEXTS]), next_followup_at: form.next_followup_at || null };
}

export function editedContactBody(form: ContactForm) {
  return { name: form.name.trim(), ...texts(form, [...CONTACT_TEXTS], null), next_followup_at: form.next_followup_at || null };
}

export function formOfContact(contact: BizContact): ContactForm {
  return {
    name: contact.name,
    role_or_company: contact.role_or_company ?? '',
    contact_channel: contact.contact_channel ?? '',
    next_followup_at: (contact.next_followup_at ?? '').slice(0, 10),
    notes_summary: contact.notes_summary ?? '',
  };
}

/** What a created project's form returns to: empty, with the stage kept for the next one. */
export const CLEARED_PROJECT: Partial<ProjectForm> = {
  title: '',
  pain_point: '',
  monetization_model: '',
  estimated_cost: '0',
  actual_revenue: '0',
  next_action: '',
};
