// The rules of the model-list editor, apart from the view: a selection and its default.

export interface ModelChoice {
  selected: string[];
  defaultModel: string;
}

/** Ids in first-occurrence order without blanks or repeats. */
export function uniqueIds(ids: readonly string[]): string[] {
  return [...new Set(ids.filter((id) => id !== ''))];
}

/** What the default selector offers: the default, the selected models, then the online ones. */
export function defaultOptions(choice: ModelChoice, online: readonly string[]): string[] {
  return uniqueIds([choice.defaultModel, ...choice.selected, ...online]);
}

/**
 * Ticks or unticks a model. The last selected model stays; removing the default makes the first
 * remaining model the default.
 */
export function toggleModel(choice: ModelChoice, id: string): ModelChoice {
  if (!choice.selected.includes(id)) return { ...choice, selected: [...choice.selected, id] };
  if (choice.selected.length <= 1) return choice;
  const selected = choice.selected.filter((model) => model !== id);
  const defaultModel = choice.defaultModel === id ? selected[0]! : choice.defaultModel;
  return { selected, defaultModel };
}

/** Makes `id` the default, putting it in front of the selection when it was not selected. */
export function chooseDefault(choice: ModelChoice, id: string): ModelChoice {
  const selected = choice.selected.includes(id) ? choice.selected : [id, ...choice.selected];
  return { selected, defaultModel: id };
}

/** Adds a typed model id; it becomes the default when there is none. Blank text changes nothing. */
export function addTypedModel(choice: ModelChoice, text: string): ModelChoice {
  const id = text.trim();
  if (!id) return choice;
  const selected = choice.selected.includes(id) ? choice.selected : [...choice.selected, id];
  return { selected, defaultModel: choice.defaultModel || id };
}

/** Adds every shown model that is not selected yet, in the order shown. */
export function selectShown(choice: ModelChoice, shown: readonly string[]): ModelChoice {
  return { ...choice, selected: uniqueIds([...choice.selected, ...shown]) };
}

/** Leaves only the default selected (nothing when there is no default). */
export function keepDefaultOnly(choice: ModelChoice): ModelChoice {
  return { ...choice, selected: choice.defaultModel ? [choice.defaultModel] : [] };
}

/** Online ids containing the trimmed filter, ignoring case. */
export function filterOnline(online: readonly string[], filter: string): string[] {
  const needle = filter.trim().toLowerCase();
  return online.filter((id) => id.toLowerCase().includes(needle));
}
