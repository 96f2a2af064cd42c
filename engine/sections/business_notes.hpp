#pragma once

#include <nlohmann/json.hpp>

#include "llm/model_gateway.hpp"
#include "sections/record_notes.hpp"

namespace quorvell::engine {

// A project's note in "Business/": its stage, pain point, monetization, next action, money and
// repository, in the request's language.
[[nodiscard]] RecordNote project_note(const nlohmann::json& project, bool english);

// A software entry's install guide in "Software/": written by the route "software_guide" from
// the entry's name, category, address and billing only (never its account or vault reference),
// else from the local template when no model answers within two minutes. The front matter and
// the answer's `generated_by_llm` and `model_used` say which.
[[nodiscard]] RecordNote software_guide_note(llm::ModelGateway& gateway,
                                             const nlohmann::json& entry, bool english);

}  // namespace quorvell::engine
