import { agentsApi } from './areas/agents-api';
import { businessApi } from './areas/business-api';
import { chatApi } from './areas/chat-api';
import { dailyApi } from './areas/daily-api';
import { investingApi } from './areas/investing-api';
import { llmApi } from './areas/llm-api';
import { servicesApi } from './areas/services-api';
import { studyApi } from './areas/study-api';

/** Every engine operation, one method each; views reach the engine only through these. */
export const api = {
  ...dailyApi,
  ...investingApi,
  ...businessApi,
  ...agentsApi,
  ...servicesApi,
  ...llmApi,
  ...chatApi,
  ...studyApi,
};

export type Api = typeof api;
