#pragma once

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_gateway.hpp"

namespace quorvell::engine {

// The models page's endpoints under /api/v1/llm. Every configuration write and a prune
// publish an "llm." event; ledger writes publish none.
void add_llm_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services,
                    const std::shared_ptr<llm::ModelGateway>& gateway, PublishEvent publish);

// Providers, presets and the active default.
void add_llm_provider_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish);
// Failover policy, cooldowns, feature routes and quota.
void add_llm_policy_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish);
// Usage summary, call log and pruning.
void add_llm_usage_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish);

// Provider tests and model lists, which wait on a provider.
void add_llm_outbound_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services,
                             const std::shared_ptr<llm::ModelGateway>& gateway, PublishEvent publish);

// A service failure as the 500 the user reads.
[[nodiscard]] ApiResult answer_or_internal(std::expected<nlohmann::json, std::string> answer, unsigned status = 200);

}  // namespace quorvell::engine
