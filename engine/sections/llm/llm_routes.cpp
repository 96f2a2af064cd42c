/*
 * Registers the four groups of LLM endpoints on one router and turns service answers into replies.
 */
#include "sections/llm/llm_routes.hpp"

namespace quorvell::engine {

ApiResult answer_or_internal(std::expected<nlohmann::json, std::string> answer, unsigned status) {
  // An error text from a service becomes a 500; a value goes out with the given status, which is
  // 200 unless the caller picks another.
  if (!answer) return std::unexpected(internal_error(answer.error()));
  return Reply{status, std::move(*answer)};
}

void add_llm_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services,
                    const std::shared_ptr<llm::ModelGateway>& gateway, PublishEvent publish) {
  add_llm_provider_routes(router, services, publish);
  add_llm_policy_routes(router, services, publish);
  add_llm_usage_routes(router, services, publish);
  add_llm_outbound_routes(router, services, gateway, publish);
}

}  // namespace quorvell::engine
