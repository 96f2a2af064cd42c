import { useState } from 'react';
import { MessageLine } from '../../core/components/message-line';
import type { InspectItem, Navigate } from '../../core/frame/frame-types';
import { useLocale } from '../../core/locale/locale-context';
import { BusinessHeader, type BusinessTab } from './business-header';
import { formOfContact, formOfProject } from './business-payloads';
import { ContactEditor, NewContactForm } from './contact-forms';
import { ContactRow } from './contact-row';
import { ProjectBoard } from './project-board';
import { ProjectCard } from './project-card';
import { NewProjectForm, ProjectEditor } from './project-form';
import { useBusiness } from './use-business';
import { useBusinessActions } from './use-business-actions';

interface Props {
  refreshSignal?: number;
  onNavigate?: Navigate;
  onSelectInspect?: (item: InspectItem) => void;
}

/**
 * The business section: a board of projects by stage and a list of contacts to follow up. Both
 * tabs stay mounted, so switching keeps what their forms hold.
 */
export function BusinessPage({ refreshSignal, onNavigate, onSelectInspect }: Props) {
  const { tx } = useLocale();
  const [tab, setTab] = useState<BusinessTab>('pipeline');
  const [editingProject, setEditingProject] = useState<string | null>(null);
  const [editingContact, setEditingContact] = useState<string | null>(null);
  const business = useBusiness(refreshSignal);
  const actions = useBusinessActions(business, onNavigate);
  const project = business.projects.find(({ id }) => id === editingProject);
  const now = new Date();

  return (
    <section aria-label={tx('商业', 'Business')} className="min-w-0 space-y-4">
      <BusinessHeader tab={tab} onTab={setTab} projectCount={business.projects.length} contactCount={business.contacts.length} />
      <MessageLine message={business.message} />
      <div hidden={tab !== 'pipeline'} className="space-y-4">
        {project && (
          <ProjectEditor
            key={project.id}
            initial={formOfProject(project)}
            onCancel={() => setEditingProject(null)}
            onSave={async (form) => {
              const saved = await actions.saveProject(project.id, form);
              if (saved) setEditingProject(null);
              return saved;
            }}
          />
        )}
        <NewProjectForm onCreate={actions.createProject} />
        <ProjectBoard
          projects={business.projects}
          loaded={business.loaded}
          renderCard={(card) => (
            <ProjectCard
              project={card}
              onInspect={(item) => onSelectInspect?.(item)}
              onStage={(stage) => void actions.changeStage(card.id, stage)}
              onEdit={() => setEditingProject(card.id)}
              onNote={() => void actions.openNote(card)}
              onDelete={() => void actions.deleteProject(card.id)}
            />
          )}
        />
      </div>
      <div hidden={tab !== 'crm'} className="space-y-4">
        <NewContactForm onCreate={actions.createContact} />
        {business.contacts.length === 0 ? (
          business.loaded && (
            <p className="rounded-xl border border-dashed border-slate-700 p-6 text-center text-sm text-slate-500">
              {tx('暂无商业合作方 / 人脉记录', 'No business contacts yet')}
            </p>
          )
        ) : (
          <ul aria-label={tx('人脉列表', 'Contacts')} className="space-y-2">
            {business.contacts.map((contact) => (
              <li key={contact.id}>
                {contact.id === editingContact ? (
                  <ContactEditor
                    initial={formOfContact(contact)}
                    onCancel={() => setEditingContact(null)}
                    onSave={async (form) => {
                      const saved = await actions.saveContact(contact.id, form);
                      if (saved) setEditingContact(null);
                      return saved;
                    }}
                  />
                ) : (
                  <ContactRow
                    contact={contact}
                    now={now}
                    onDone={() => void actions.followUpDone(contact)}
                    onEdit={() => setEditingContact(contact.id)}
                    onDelete={() => void actions.deleteContact(contact.id)}
                  />
                )}
              </li>
            ))}
          </ul>
        )}
      </div>
    </section>
  );
}
