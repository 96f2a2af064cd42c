import { useEffect, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { materialKind } from './study-rules';
import type { StudyMaterial } from './study-types';

export interface OriginalView {
  loading: boolean;
  error: string;
  /** A local object URL of the original PDF or image. */
  objectUrl: string | null;
  /** The image source: the object URL, or the engine's page image for HEIC, which browsers cannot show. */
  imageSource: string | null;
  /** A document's preview HTML. */
  html: string | null;
}

const LOADING: OriginalView = { loading: true, error: '', objectUrl: null, imageSource: null, html: null };

async function loadOriginal(material: StudyMaterial, track: (url: string) => void): Promise<Omit<OriginalView, 'loading' | 'error'>> {
  const kind = materialKind(material.file_ext);
  if (kind === 'document') {
    const { html } = await api.getStudyMaterialPreviewHtml<{ html: string }>(material.id);
    return { objectUrl: null, imageSource: null, html };
  }
  if (material.file_ext.toLowerCase() === '.heic') {
    return { objectUrl: null, imageSource: api.getStudyMaterialPageImageUrl(material.id, 1), html: null };
  }
  const url = URL.createObjectURL(await api.fetchStudyMaterialBlob(material.id));
  track(url);
  return { objectUrl: url, imageSource: kind === 'image' ? url : null, html: null };
}

/**
 * The previewed material fetched again, and its original view; both reload when the id changes.
 * The object URL is released when the preview closes or moves to another material.
 */
export function useMaterialPreview(initial: StudyMaterial) {
  const [material, setMaterial] = useState(initial);
  const [original, setOriginal] = useState<OriginalView>(LOADING);
  const id = initial.id;

  useEffect(() => {
    let current = true;
    let made: string | null = null;
    const track = (url: string) => {
      if (current) made = url;
      else URL.revokeObjectURL(url);
    };
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the loading mark belongs to this material
    setOriginal(LOADING);
    api.getStudyMaterial<StudyMaterial>(id).then(
      (fresh) => {
        if (!current) return;
        setMaterial(fresh);
        loadOriginal(fresh, track).then(
          (view) => current && setOriginal({ ...view, loading: false, error: '' }),
          (failure: unknown) => current && setOriginal({ ...LOADING, loading: false, error: errorText(failure) }),
        );
      },
      (failure: unknown) => current && setOriginal({ ...LOADING, loading: false, error: errorText(failure) }),
    );
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [id]);

  return { material, setMaterial, original };
}
