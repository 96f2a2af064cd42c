/*
 * Registers the LLM endpoints that call out to a provider. One tests a stored provider against one
 * model. The other two list models, either for a stored provider with some fields overridden or
 * for an endpoint described wholly by the request. All three run under Pace::outbound. Both fetch
 * routes use endpoint_with_overrides, which starts from a base endpoint and replaces protocol, URL
 * and key where the body supplies them.
 */
#include "core/utf8.hpp"
#include "llm/provider_records.hpp"
#include "sections/llm/llm_routes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// The endpoint a fetch body describes over `base`: `protocol`, `base_url` and `api_key`, each
// optional; blank texts keep what `base` has.
std::expected<llm::ProviderEndpoint, ApiError> endpoint_with_overrides(llm::ProviderEndpoint base,
                                                                       const nlohmann::json& body) {
  // A null protocol is treated as absent; any other value that names no known protocol, a
  // non-string included, is a 400.
  if (auto protocol = body.find("protocol"); protocol != body.end() && !protocol->is_null()) {
    auto known = protocol->is_string() ? llm::protocol_from_name(protocol->get<std::string>()) : std::nullopt;
    if (!known) {
      return std::unexpected(bad_request({"字段 protocol 必须是 openai_compatible、anthropic 或 gemini。",
                                          "Field protocol must be openai_compatible, anthropic or gemini."}));
    }
    base.protocol = *known;
  }
  // A null or blank base_url keeps the base's URL; a non-string value is not skipped here but
  // handed to checked_base_url.
  if (auto url = body.find("base_url"); url != body.end() && !url->is_null() &&
                                        !(url->is_string() && trim_blanks(url->get<std::string>()).empty())) {
    auto checked = llm::checked_base_url(*url);
    if (!checked) return std::unexpected(checked.error());
    base.base_url = *checked;
  }
  if (auto key = body.find("api_key"); key != body.end() && !key->is_null()) {
    auto checked = llm::checked_api_key(*key);
    if (!checked) return std::unexpected(checked.error());
    // A key that checks out as empty leaves the base's key in place, so a form can send "" without
    // clearing it.
    if (!checked->empty()) base.api_key = *checked;
  }
  return base;
}

}  // namespace

void add_llm_outbound_routes(Router& router, const std::shared_ptr<llm::LlmServices>& services,
                             const std::shared_ptr<llm::ModelGateway>& gateway, PublishEvent publish) {
  router.add(verb::post, "/api/v1/llm/providers/{id}/test", [services, gateway, publish](const ApiRequest& request) -> ApiResult {
    const std::string model = request.query_or("model", "");
    // The model is optional; only a sent one is checked, and the provider's default_model is used
    // when none is sent.
    if (!model.empty()) {
      if (auto checked = llm::checked_model_id("model", model); !checked) return std::unexpected(checked.error());
    }
    const std::string& id = request.params.at("id");
    auto provider = services->providers.provider(id);
    // A storage error is a 500 and a missing provider is a 404.
    if (!provider) return std::unexpected(internal_error(provider.error()));
    if (!*provider) return std::unexpected(not_found({"未找到该模型服务商。", "Model provider not found."}));
    const std::string chosen = model.empty() ? (*provider)->default_model : trim_blanks(model);
    // Compares the cooldown state of this provider and model before and after the test, reading
    // the calendar's current time on each call.
    auto cooling = [&] { return services->cooldowns.remaining_sec(id, chosen, services->calendar.now()) > 0; };
    const bool cooling_before = cooling();
    auto answer = gateway->test_provider(id, chosen);
    if (!answer) return std::unexpected(internal_error(answer.error()));
    // The gateway's empty answer is also a 404, which covers a provider removed between the lookup
    // and the test.
    if (!*answer) return std::unexpected(not_found({"未找到该模型服务商。", "Model provider not found."}));
    // The failover box shows cooling models: open pages reload when a test changed that.
    if (cooling() != cooling_before) publish("llm.updated", {{"id", id}});
    return Reply{200, std::move(**answer)};
  }, Pace::outbound);
  router.add(verb::post, "/api/v1/llm/providers/{id}/fetch-models", [services, gateway](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto provider = services->providers.provider(request.params.at("id"));
    if (!provider) return std::unexpected(internal_error(provider.error()));
    if (!*provider) return std::unexpected(not_found({"未找到该模型服务商。", "Model provider not found."}));
    // The stored provider's endpoint is the base, so body fields change only this fetch; nothing
    // here saves them.
    auto endpoint = endpoint_with_overrides(gateway->endpoint_of(**provider), *body);
    if (!endpoint) return std::unexpected(endpoint.error());
    return Reply{200, gateway->fetch_models(*endpoint)};
  }, Pace::outbound);
  router.add(verb::post, "/api/v1/llm/fetch-models", [gateway](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto url = body->find("base_url");
    // With no stored provider there is nothing to fall back on, so base_url must be a non-blank
    // string here, unlike on the per-provider route.
    if (url == body->end() || !url->is_string() || trim_blanks(url->get<std::string>()).empty()) {
      return std::unexpected(bad_request({"字段 base_url 不能为空。", "Field base_url must not be empty."}));
    }
    // Starts from a default ProviderEndpoint; protocol and key keep its defaults when the body
    // leaves them out.
    auto endpoint = endpoint_with_overrides(llm::ProviderEndpoint{}, *body);
    if (!endpoint) return std::unexpected(endpoint.error());
    return Reply{200, gateway->fetch_models(*endpoint)};
  }, Pace::outbound);
}

}  // namespace quorvell::engine
