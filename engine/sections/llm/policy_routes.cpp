/*
 * Registers the failover, feature-routing and quota endpoints of the models page. Reads answer
 * from stored settings. Each write validates, saves, publishes an llm.updated event naming what
 * changed, then answers. Failover and quota writes go through save_changes, while feature routing
 * checks its provider references itself.
 */
#include "sections/llm/llm_routes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// A settings record with a client's changes applied and saved: the stored record, the body's
// fields over it (checked by `apply`), then `save`. A 400 for a bad body, a 500 when storage fails.
template <typename T, typename Apply, typename Save>
std::expected<T, ApiError> save_changes(const ApiRequest& request, std::expected<T, std::string> current, Apply apply,
                                        Save save) {
  // The body is parsed before the stored record is looked at, so a malformed body is a 400 even
  // while storage is failing.
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  if (!current) return std::unexpected(internal_error(current.error()));
  // apply returns the merged record or a 400; nothing is saved unless it succeeds.
  auto changed = apply(*current, *body);
  if (!changed) return std::unexpected(changed.error());
  if (auto saved = save(*changed); !saved) return std::unexpected(internal_error(saved.error()));
  // Returns the record as changed in memory, not one read back from storage.
  return changed;
}

}  // namespace

void add_llm_policy_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish) {
  router.add(verb::get, "/api/v1/llm/failover", [services](const ApiRequest&) {
    return answer_or_internal(services->failover_state());
  }, Pace::quick);
  router.add(verb::put, "/api/v1/llm/failover", [services, publish](const ApiRequest& request) -> ApiResult {
    // Any failure returns before publish, so a rejected or unsaved policy sends no event.
    auto policy = save_changes(request, services->settings.failover(), llm::failover_with_changes,
                               [services](const llm::FailoverPolicy& p) { return services->settings.save_failover(p); });
    if (!policy) return std::unexpected(policy.error());
    publish("llm.updated", {{"id", "failover"}});
    // The reply is the failover state rebuilt after saving, not the saved policy object itself.
    return answer_or_internal(services->failover_state());
  });
  router.add(verb::post, "/api/v1/llm/failover/reset-cooldown", [services, publish](const ApiRequest&) {
    // Clears the cooldowns of every provider and model at once and always publishes, even when
    // none were cooling.
    services->cooldowns.clear_all();
    publish("llm.updated", {{"id", "failover"}});
    return answer_or_internal(services->failover_state());
  });

  router.add(verb::get, "/api/v1/llm/feature-routing", [services](const ApiRequest&) {
    return answer_or_internal(services->routes_answer());
  }, Pace::quick);
  router.add(verb::put, "/api/v1/llm/feature-routing", [services, publish](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto routes = llm::routes_from_body(*body);
    if (!routes) return std::unexpected(routes.error());
    for (const auto& route : *routes) {
      // Routes without a provider_id pass as they are. Each named provider must exist, and all are
      // checked before anything is saved, so one unknown id rejects the whole set.
      if (!route.provider_id) continue;
      auto provider = services->providers.provider(*route.provider_id);
      if (!provider) return std::unexpected(internal_error(provider.error()));
      if (!*provider) {
        return std::unexpected(bad_request({"字段 provider_id 指向不存在的模型服务商。",
                                            "Field provider_id names no known model provider."}));
      }
    }
    // The routes are saved together, only after every one has passed.
    if (auto saved = services->settings.save_routes(*routes); !saved) return std::unexpected(internal_error(saved.error()));
    publish("llm.updated", {{"id", "feature-routing"}});
    return answer_or_internal(services->routes_answer());
  });

  router.add(verb::get, "/api/v1/llm/quota", [services](const ApiRequest&) -> ApiResult {
    auto quota = services->settings.quota();
    if (!quota) return std::unexpected(internal_error(quota.error()));
    return Reply{200, llm::to_json(*quota)};
  }, Pace::quick);
  router.add(verb::put, "/api/v1/llm/quota", [services, publish](const ApiRequest& request) -> ApiResult {
    auto quota = save_changes(request, services->settings.quota(), llm::quota_with_changes,
                              [services](const llm::QuotaLimits& q) { return services->settings.save_quota(q); });
    if (!quota) return std::unexpected(quota.error());
    publish("llm.updated", {{"id", "quota"}});
    // Echoes the record save_changes returned.
    return Reply{200, llm::to_json(*quota)};
  });
}

}  // namespace quorvell::engine
