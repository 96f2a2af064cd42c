import type { SectionProps } from '../../core/frame/frame-types';
import { TodosPage } from './todos-page';

export default function TodosSection({ refreshSignal, onSelectInspect }: SectionProps) {
  return <TodosPage refreshSignal={refreshSignal} onSelectInspect={onSelectInspect} />;
}
