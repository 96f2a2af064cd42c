import type { ComponentType } from 'react';
import type { SectionProps } from '../frame/frame-types';
import type { SectionId } from './section-ids';

// Core never imports a module: the page entry hands the frame this table of section views.
export type SectionTable = Record<SectionId, ComponentType<SectionProps>>;
