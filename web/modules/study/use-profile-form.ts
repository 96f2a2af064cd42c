import { useState } from 'react';
import { api } from '../../core/api/api';
import { useLocale } from '../../core/locale/locale-context';
import { fillPlaceholders } from '../../core/locale/translate';
import { gradesOf } from './study-choices';
import { splitSubjects } from './study-rules';
import type { Stage, StudyProfile } from './study-types';
import type { StudyData } from './use-study-data';

export interface ProfileFields {
  name: string;
  stage: Stage;
  grade: string;
  subjectsText: string;
  materials_dir: string;
}

const INITIAL: ProfileFields = {
  name: '小朋友',
  stage: 'primary',
  grade: '小学五年级',
  subjectsText: '语文, 数学, 英语',
  materials_dir: '',
};

const NEW_PROFILE: ProfileFields = {
  name: '',
  stage: 'junior',
  grade: '初中七年级（初一）',
  subjectsText: '语文, 数学, 英语',
  materials_dir: '',
};

function fieldsOf(profile: StudyProfile): ProfileFields {
  return {
    name: profile.name,
    stage: profile.stage ?? 'primary',
    grade: profile.grade,
    subjectsText: (profile.subjects ?? []).join(', '),
    materials_dir: profile.is_custom_dir ? (profile.materials_dir ?? '') : '',
  };
}

/** The profile form: open for the active profile or a new one, edit, and save. */
export function useProfileForm(data: StudyData) {
  const { tx } = useLocale();
  const [open, setOpen] = useState(false);
  const [creating, setCreating] = useState(false);
  const [fields, setFields] = useState<ProfileFields>(INITIAL);

  const openEdit = () => {
    if (!data.activeProfile) return;
    setFields(fieldsOf(data.activeProfile));
    setCreating(false);
    setOpen(true);
  };
  const openNew = () => {
    setFields(NEW_PROFILE);
    setCreating(true);
    setOpen(true);
  };
  const change = (changes: Partial<ProfileFields>) =>
    setFields((current) => {
      const next = { ...current, ...changes };
      if (changes.stage && changes.stage !== current.stage) next.grade = gradesOf(changes.stage)[0]!;
      return next;
    });

  const submit = async () => {
    const subjects = splitSubjects(fields.subjectsText);
    const folder = fields.materials_dir.trim();
    if (creating) {
      const name = fields.name.trim() || '小朋友';
      const body = { name, stage: fields.stage, grade: fields.grade, subjects, materials_dir: folder || null, is_active: true };
      const made = await data.attempt(() => api.createStudyProfile<StudyProfile>(body));
      if (!made) return;
      setOpen(false);
      data.setNotice(fillPlaceholders(tx('已新增学习档案：{name}', 'Created study profile: {name}'), { name: made.value.name }));
      await data.reload(made.value.id);
      return;
    }
    const profile = data.activeProfile;
    if (!profile) return;
    const name = fields.name.trim() || profile.name;
    const body = { name, stage: fields.stage, grade: fields.grade, subjects, materials_dir: folder };
    if (!(await data.attempt(() => api.updateStudyProfile(profile.id, body)))) return;
    setOpen(false);
    data.setNotice(tx('已更新学习档案与资料目录设置', 'Updated study profile & folder settings'));
    await data.reload(profile.id);
  };

  return { open, creating, fields, change, openEdit, openNew, close: () => setOpen(false), submit };
}

export type ProfileForm = ReturnType<typeof useProfileForm>;
