import { useState } from 'react';
import { AiFeatureStrip } from '../../core/components/ai-feature-strip';
import { MessageLine } from '../../core/components/message-line';
import type { Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { SoftwareCard } from './software-card';
import { NewSoftwareForm, SoftwareEditor } from './software-form';
import { SoftwareHeader } from './software-header';
import { formOfSoftware } from './software-payloads';
import { useSoftware } from './use-software';

interface Props {
  refreshSignal?: number;
  onNavigate?: Navigate;
}

/** The software catalogue: a category filter, the add form, the editor, and the entries as cards. */
export function SoftwarePage({ refreshSignal, onNavigate }: Props) {
  const { tx } = useLocale();
  const software = useSoftware(refreshSignal, onNavigate);
  const [editingId, setEditingId] = useState<string | null>(null);
  const editing = software.items.find(({ id }) => id === editingId);

  return (
    <section aria-label={tx('软件库', 'Software')} className="min-w-0 space-y-4">
      <SoftwareHeader category={software.category} onCategory={software.setCategory} />
      <AiFeatureStrip scene="software" refreshSignal={refreshSignal} onConfigure={() => onNavigate?.('llm')} />
      <MessageLine message={software.message} />
      {editing && (
        <SoftwareEditor
          key={editing.id}
          initial={formOfSoftware(editing)}
          onCancel={() => setEditingId(null)}
          onSave={async (form) => {
            const saved = await software.save(editing.id, form);
            if (saved) setEditingId(null);
            return saved;
          }}
        />
      )}
      <NewSoftwareForm onCreate={software.create} />
      {software.items.length === 0 ? (
        software.loaded && (
          <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
            {tx('当前分类暂无收录软件', 'No software in this category yet')}
          </p>
        )
      ) : (
        <ul aria-label={tx('软件列表', 'Software list')} className="grid gap-3 md:grid-cols-2 xl:grid-cols-3">
          {software.items.map((item) => (
            <li key={item.id} className="flex">
              <SoftwareCard
                item={item}
                drafting={software.drafting === item.id}
                onEdit={() => setEditingId(item.id)}
                onDelete={() => void software.remove(item.id)}
                onGuide={() => software.guide(item)}
                onDispatch={() => void software.dispatch(item)}
              />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
