/*
 * Registers create, list, update and delete endpoints for model providers, plus read-only presets
 * and the active default. Each change publishes an llm.created, llm.updated or llm.deleted event
 * carrying the provider's id.
 */
#include "llm/provider_records.hpp"
#include "sections/llm/llm_routes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

}  // namespace

void add_llm_provider_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services, PublishEvent publish) {
  const std::string base = "/api/v1/llm/providers";
  router.add(verb::get, base, [services](const ApiRequest&) {
    return answer_or_internal(services->providers.list_answer());
  }, Pace::quick);
  router.add(verb::post, base, [services, publish](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    // create's error is passed on unchanged, so it keeps whatever status create gave it.
    auto record = services->providers.create(*body);
    if (!record) return std::unexpected(record.error());
    // The event's id is read from the record create returned, not from the request body.
    publish("llm.created", {{"id", (*record)["id"]}});
    return Reply{201, std::move(*record)};
  });
  router.add(verb::patch, base + "/{id}", [services, publish](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto record = services->providers.update(request.params.at("id"), *body);
    if (!record) return std::unexpected(record.error());
    publish("llm.updated", {{"id", (*record)["id"]}});
    return Reply{200, std::move(*record)};
  });
  router.add(verb::delete_, base + "/{id}", [services, publish](const ApiRequest& request) -> ApiResult {
    const auto& id = request.params.at("id");
    // remove's error is passed through as it is, and the event is published only after removal
    // succeeded.
    if (auto removed = services->providers.remove(id); !removed) return std::unexpected(removed.error());
    publish("llm.deleted", {{"id", id}});
    // A 204 carries a null body.
    return Reply{204, nullptr};
  });
  router.add(verb::get, "/api/v1/llm/presets", [](const ApiRequest&) -> ApiResult {
    // presets_answer returns plain JSON, so this route has no failure path.
    return Reply{200, llm::presets_answer()};
  }, Pace::quick);
  router.add(verb::get, "/api/v1/llm/active-default", [services](const ApiRequest&) {
    return answer_or_internal(services->active_default());
  }, Pace::quick);
}

}  // namespace quorvell::engine
