import { useCallback, useEffect, useRef, useState } from 'react';
import { api } from '../../core/api/api';
import { errorText } from '../../core/api/error-text';
import { useReloadingRequests } from '../../core/sections/use-reloading-requests';
import type { BizContact, BizProject } from './business-types';

/**
 * The projects and contacts, loaded together on mount and whenever `refreshSignal` changes, and
 * the one message line both tabs report to: load failures and `submit` refusals land there.
 */
export function useBusiness(refreshSignal: number | undefined) {
  const [projects, setProjects] = useState<BizProject[]>([]);
  const [contacts, setContacts] = useState<BizContact[]>([]);
  const [loaded, setLoaded] = useState(false);
  const [message, setMessage] = useState('');
  const latestLoad = useRef(0);

  const reload = useCallback(() => {
    const ticket = ++latestLoad.current;
    return Promise.all([api.listBizProjects<BizProject[]>('all'), api.listBizContacts<BizContact[]>()]).then(
      ([nextProjects, nextContacts]) => {
        if (ticket !== latestLoad.current) return;
        setProjects(nextProjects);
        setContacts(nextContacts);
        setLoaded(true);
      },
      (failure: unknown) => {
        if (ticket === latestLoad.current) setMessage(errorText(failure));
      },
    );
  }, []);

  useEffect(() => {
    void reload();
  }, [reload, refreshSignal]);

  const { submit, quietly } = useReloadingRequests(reload, setMessage);

  return { projects, contacts, loaded, message, setMessage, submit, quietly };
}
