#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/localized.hpp"
#include "llm/attempt_outcome.hpp"
#include "llm/candidates.hpp"
#include "llm/chat_request.hpp"
#include "llm/features.hpp"
#include "llm/llm_services.hpp"
#include "llm/model_transport.hpp"
#include "llm/provider_endpoint.hpp"

namespace quorvell::engine::llm {

// Interactive calls (a person waits) never wait for a slot; background calls share two.
enum class Lane { interactive, background };

// One model call as a feature or the chat asks for it.
struct GatewayRequest {
  Feature feature = Feature::internal;
  std::vector<ChatMessage> messages = {};
  std::optional<double> temperature = std::nullopt;
  std::optional<int> max_output_tokens = std::nullopt;
  // A provider and model chosen by the caller (a test, a conversation's model); none sends
  // the call the way the feature's route says.
  std::optional<ModelChoice> model = std::nullopt;
  std::string source_title = {};
  std::optional<std::string> conversation_id = std::nullopt;
  Lane lane = Lane::interactive;
  std::stop_token cancel = {};
  // Bounds the whole call, failovers included.
  std::chrono::milliseconds total_limit = std::chrono::minutes(5);
};

// Follows a call while it streams, on the calling thread.
class GatewayObserver {
 public:
  virtual ~GatewayObserver() = default;
  // At the first token of an attempt: who answers, and whom it took over from (none for the
  // first model tried). A later call means the earlier attempt's deltas are void.
  virtual void on_answering(const std::string& /*provider_name*/, const std::string& /*model*/,
                            const std::optional<std::string>& /*failover_from*/) {}
  virtual void on_reasoning(std::string_view /*delta*/) {}
  virtual void on_text(std::string_view /*delta*/) {}
};

// Why no request was sent at all.
enum class Refusal {
  none,
  // No usable default model and no usable pin.
  no_model,
  // The feature's route is turned off.
  route_off,
  // A global limit (or every candidate's provider limit) is reached.
  quota,
  // Cancelled, or out of time, while waiting for a background slot.
  cancelled,
};

struct GatewayResult {
  Refusal refusal = Refusal::none;
  bool ok = false;
  std::string call_id = {};
  std::string text = {};
  std::string reasoning = {};
  // The last attempt's provider and model (empty when refused).
  std::string provider_id = {};
  std::string provider_name = {};
  std::string model = {};
  std::int64_t prompt_tokens = 0;
  std::int64_t completion_tokens = 0;
  bool tokens_estimated = false;
  std::int64_t latency_ms = 0;
  int attempts = 0;
  // Why it failed or was refused, for a person; never a key.
  Localized error = {};
  ErrorClass error_class = ErrorClass::none;
};

// How requests reach a provider; the real one speaks HTTP, tests may script one.
class ModelTransport {
 public:
  virtual ~ModelTransport() = default;
  [[nodiscard]] virtual AttemptOutcome stream_chat(const ProviderEndpoint& endpoint, const ChatRequest& request,
                                                   StreamObserver& observer, const AttemptLimits& limits,
                                                   std::stop_token cancel) = 0;
  [[nodiscard]] virtual std::expected<std::vector<std::string>, std::string> list_models(
      const ProviderEndpoint& endpoint, std::chrono::milliseconds time_limit, std::stop_token cancel) = 0;
};

// The transport over HTTP.
[[nodiscard]] std::unique_ptr<ModelTransport> http_model_transport();

// The one way the engine sends model requests: picks the candidates (route, default,
// failover policy, cooldowns, quotas), sends attempts until one answers, and leaves one ledger
// row per attempt. Safe to call from many threads at once; never from an event loop.
class ModelGateway {
 public:
  ModelGateway(std::shared_ptr<LlmServices> services, std::unique_ptr<ModelTransport> transport)
      : owner_(std::move(services)), services_(*owner_), transport_(std::move(transport)) {}

  [[nodiscard]] GatewayResult call(const GatewayRequest& request, GatewayObserver& observer);

  // One short call to a provider's model (its default when `model` is empty), no failover, no
  // quota check; sets the model's cooldown on a failure that cools and clears it on success.
  // {ok, provider_id, model, latency_ms, reply_preview, error}; nullopt for an unknown provider.
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> test_provider(const std::string& provider_id,
                                                                                       const std::string& model);

  // The model list of an endpoint: {ok, models, error}. No ledger row.
  [[nodiscard]] nlohmann::json fetch_models(const ProviderEndpoint& endpoint);

  // The endpoint of a stored provider, with the optional fields it has dropped so far.
  [[nodiscard]] ProviderEndpoint endpoint_of(const Provider& provider) const;

 private:
  [[nodiscard]] std::optional<Localized> quota_refusal() const;
  [[nodiscard]] std::set<std::string> providers_over_quota(const std::vector<Provider>& providers) const;
  [[nodiscard]] std::chrono::milliseconds attempt_timeout() const;

  std::shared_ptr<LlmServices> owner_;
  LlmServices& services_;
  std::unique_ptr<ModelTransport> transport_;
  std::counting_semaphore<2> background_slots_{2};
  mutable std::mutex dropped_mutex_;
  std::map<std::string, std::set<std::string>> dropped_fields_;
};

// The text of the last user turn, images as "[image]".
[[nodiscard]] std::string last_user_turn(const std::vector<ChatMessage>& messages);

}  // namespace quorvell::engine::llm
