/*
 * Sends every model request the engine makes. call() first resolves the feature's route pin and
 * builds an ordered plan of provider and model candidates. It refuses without sending anything
 * when no model is usable, the route is off, a quota is reached or no background slot frees up in
 * time. Otherwise it tries candidates in turn through the transport until one succeeds, relaying
 * each stream to the caller's observer. Each attempt writes one ledger row, updates cooldowns and
 * remembers the optional fields the provider dropped, which endpoint_of adds to the next request
 * to that provider. test_provider runs a pinned call() with the connectivity-test feature, and
 * fetch_models lists an endpoint's models through the same transport.
 */
#include "llm/model_gateway.hpp"

#include "core/utf8.hpp"
#include "llm/token_cost.hpp"

namespace quorvell::engine::llm {

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Cap handed to utf8_prefix when trimming the connectivity test's reply preview.
constexpr std::size_t kReplyPreview = 200;
// Keeps the connectivity test's answer short, since it only has to show that the model responds.
constexpr int kTestOutputTokens = 64;

// Needs the llm:: qualification: an unqualified stream_chat or list_models inside the class would
// name the member itself and recurse.
class HttpModelTransport final : public ModelTransport {
 public:
  AttemptOutcome stream_chat(const ProviderEndpoint& endpoint, const ChatRequest& request, StreamObserver& observer,
                             const AttemptLimits& limits, std::stop_token cancel) override {
    return llm::stream_chat(endpoint, request, observer, limits, std::move(cancel));
  }
  std::expected<std::vector<std::string>, std::string> list_models(const ProviderEndpoint& endpoint,
                                                                   milliseconds time_limit,
                                                                   std::stop_token cancel) override {
    return llm::list_models(endpoint, time_limit, std::move(cancel));
  }
};

// Passes one attempt's stream on, announcing who answers at its first token.
class AttemptRelay final : public StreamObserver {
 public:
  AttemptRelay(GatewayObserver& observer, const Candidate& candidate, const std::optional<std::string>& failover_from)
      : observer_(observer), candidate_(candidate), failover_from_(failover_from) {}
  void on_first_token() override {
    observer_.on_answering(candidate_.provider_name, candidate_.model, failover_from_);
  }
  void on_reasoning(std::string_view delta) override { observer_.on_reasoning(delta); }
  void on_text(std::string_view delta) override { observer_.on_text(delta); }

 private:
  GatewayObserver& observer_;
  const Candidate& candidate_;
  const std::optional<std::string>& failover_from_;
};

// Holds a background slot for the length of a call.
class SlotHold {
 public:
  // Does not acquire anything; it only releases a slot the caller already took. A null pointer, as
  // interactive calls pass, makes the destructor a no-op.
  explicit SlotHold(std::counting_semaphore<2>* slots) : slots_(slots) {}
  ~SlotHold() {
    if (slots_) slots_->release();
  }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;

 private:
  std::counting_semaphore<2>* slots_;
};

// Any error class other than none, timeout and cancelled is stored as "error".
const char* ledger_status(ErrorClass error_class) {
  switch (error_class) {
    case ErrorClass::none:
      return "ok";
    case ErrorClass::timeout:
      return "timeout";
    case ErrorClass::cancelled:
      return "cancelled";
    default:
      return "error";
  }
}

// Counts only text parts, so images add no tokens to the estimate used when a provider reports no
// usage.
std::int64_t prompt_estimate(const std::vector<ChatMessage>& messages) {
  std::int64_t tokens = 0;
  for (const auto& message : messages) {
    for (const auto& part : message.parts) {
      if (const auto* text = std::get_if<TextPart>(&part)) tokens += estimate_tokens(text->text);
    }
  }
  return tokens;
}

std::int64_t milliseconds_between(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration_cast<milliseconds>(to - from).count();
}

// Error text is not translated, so both languages carry the same string.
Localized failure_text(const std::string& error) { return {error, error}; }

}  // namespace

std::unique_ptr<ModelTransport> http_model_transport() { return std::make_unique<HttpModelTransport>(); }

// Scans from the end, so only the newest user message counts. A newline goes before a part only
// when text is already non-empty. For example, parts [text "hi", image] give "hi\n[image]".
// Returns "" when there is no user turn.
std::string last_user_turn(const std::vector<ChatMessage>& messages) {
  for (auto message = messages.rbegin(); message != messages.rend(); ++message) {
    if (message->role != Role::user) continue;
    std::string text;
    for (const auto& part : message->parts) {
      if (!text.empty()) text += "\n";
      if (const auto* piece = std::get_if<TextPart>(&part)) {
        text += piece->text;
      } else {
        text += "[image]";
      }
    }
    return text;
  }
  return "";
}

ProviderEndpoint ModelGateway::endpoint_of(const Provider& provider) const {
  ProviderEndpoint endpoint;
  // An unknown protocol name falls back to the OpenAI-compatible protocol instead of failing.
  endpoint.protocol = protocol_from_name(provider.protocol).value_or(Protocol::openai_compatible);
  endpoint.base_url = provider.base_url;
  endpoint.api_key = services_.providers.api_key(provider.id);
  // call() writes dropped_fields_ from other threads, so the map is read under the same mutex.
  std::lock_guard lock(dropped_mutex_);
  if (auto dropped = dropped_fields_.find(provider.id); dropped != dropped_fields_.end()) {
    endpoint.dropped_fields = dropped->second;
  }
  return endpoint;
}

// Read again on every use, so a changed policy applies to the next attempt. If the settings read
// fails, the struct default of 35 s is used.
milliseconds ModelGateway::attempt_timeout() const {
  auto policy = services_.settings.failover();
  return std::chrono::seconds(policy ? policy->attempt_timeout_sec : FailoverPolicy{}.attempt_timeout_sec);
}

std::optional<Localized> ModelGateway::quota_refusal() const {
  auto quota = services_.settings.quota();
  auto month = services_.ledger.this_month();
  auto today = services_.ledger.today();
  // A failed read of the limits or the ledger means no refusal, and the call goes ahead.
  if (!quota || !month || !today) return std::nullopt;
  // Checks run in order (monthly tokens, monthly budget, daily calls), and the first one reached
  // wins. A limit of 0 is skipped. A limit of 100000 refuses once the month's total is 100000,
  // since the test is >=.
  if (quota->monthly_token_limit > 0 && month->total_tokens >= quota->monthly_token_limit) {
    const std::string limit = std::to_string(quota->monthly_token_limit);
    return Localized{"已达到本月 Token 上限（" + limit + "），本次未调用大模型。",
                     "The monthly token limit (" + limit + ") is reached; no model was called."};
  }
  if (quota->monthly_budget_usd > 0 && month->cost_usd >= quota->monthly_budget_usd) {
    char limit[32];
    // Formats the budget with two decimals, for example 12.5 becomes "$12.50".
    std::snprintf(limit, sizeof limit, "$%.2f", quota->monthly_budget_usd);
    return Localized{std::string("已达到月度预算上限（") + limit + "），本次未调用大模型。",
                     std::string("The monthly budget (") + limit + ") is reached; no model was called."};
  }
  if (quota->daily_call_limit > 0 && today->calls >= quota->daily_call_limit) {
    const std::string limit = std::to_string(quota->daily_call_limit);
    return Localized{"已达到每日调用次数上限（" + limit + "），本次未调用大模型。",
                     "The daily call limit (" + limit + ") is reached; no model was called."};
  }
  return std::nullopt;
}

std::set<std::string> ModelGateway::providers_over_quota(const std::vector<Provider>& providers) const {
  std::set<std::string> over;
  for (const auto& provider : providers) {
    // Providers with no quota of either kind skip the ledger read. A provider whose ledger read
    // fails is treated as under quota.
    if (provider.quota_monthly_tokens <= 0 && provider.quota_monthly_usd <= 0) continue;
    auto month = services_.ledger.this_month(provider.id);
    if (!month) continue;
    if ((provider.quota_monthly_tokens > 0 &&
         static_cast<double>(month->total_tokens) >= provider.quota_monthly_tokens) ||
        (provider.quota_monthly_usd > 0 && month->cost_usd >= provider.quota_monthly_usd)) {
      over.insert(provider.id);
    }
  }
  return over;
}

GatewayResult ModelGateway::call(const GatewayRequest& request, GatewayObserver& observer) {
  // Fixed once, so the queue wait and every attempt share a single total_limit.
  const auto deadline = Steady::now() + request.total_limit;
  const std::string feature(feature_id(request.feature));
  GatewayResult result;
  result.call_id = services_.ids.next();
  // Returns a copy of result that already carries call_id, so each refusal still has an id.
  auto refuse = [&result](Refusal why, Localized text) {
    result.refusal = why;
    result.error = std::move(text);
    return result;
  };

  std::optional<ModelChoice> pin;
  // Routes are consulted only when the caller did not choose a model. A disabled route refuses at
  // once. A route pins only when both provider and model are set; otherwise the default applies.
  if (!request.model && routed_feature(feature)) {
    auto routes = services_.settings.routes();
    if (!routes) return refuse(Refusal::no_model, failure_text(routes.error()));
    for (const auto& route : *routes) {
      if (route.feature != feature) continue;
      if (!route.enabled) return refuse(Refusal::route_off, {"该 AI 场景已关闭。", "This AI feature is turned off."});
      if (route.provider_id && route.model) pin = ModelChoice{*route.provider_id, *route.model};
    }
  }
  auto providers = services_.providers.providers();
  auto policy = services_.settings.failover();
  // A failed read of providers or the policy becomes a no_model refusal carrying the raw error
  // text.
  if (!providers || !policy) return refuse(Refusal::no_model, failure_text(!providers ? providers.error() : policy.error()));
  const auto order = failover_order(*providers, request.model, pin, services_.cooldowns, services_.calendar.now());
  if (order.empty()) {
    return refuse(Refusal::no_model, {"尚未配置可用的大模型。", "No usable model is configured."});
  }
  const bool is_test = request.feature == Feature::connectivity_test;
  std::set<std::string> over_quota;
  // The connectivity test skips both quota checks, so a provider can be tested even after limits
  // are reached.
  if (!is_test) {
    if (auto refusal = quota_refusal()) return refuse(Refusal::quota, *refusal);
    over_quota = providers_over_quota(*providers);
  }
  // Tests never fail over. Chat features follow failover_in_chat and every other feature follows
  // auto_failover.
  const bool failover = !is_test && (is_chat_feature(feature) ? policy->failover_in_chat : policy->auto_failover);
  const auto plan = attempt_plan(order, failover, over_quota);
  // over_quota is the only extra input to the plan beyond the order, which was already non-empty,
  // so an empty plan is reported as a quota refusal.
  if (plan.empty()) {
    return refuse(Refusal::quota, {"服务商的月度额度已用完，本次未调用大模型。",
                                   "The provider's monthly quota is used up; no model was called."});
  }

  std::counting_semaphore<2>* held = nullptr;
  if (request.lane == Lane::background) {
    // Waits in short steps so that a cancel or the time limit ends the wait.
    while (!background_slots_.try_acquire_for(milliseconds(50))) {
      if (request.cancel.stop_requested() || Steady::now() >= deadline) {
        return refuse(Refusal::cancelled, {"调用在排队时被取消或超时。", "The call was cancelled or timed out while queued."});
      }
    }
    held = &background_slots_;
  }
  // Built right after the slot is taken, so every return below releases it.
  SlotHold hold(held);

  // Computed once and shared by every attempt's ledger row.
  const std::string request_preview = last_user_turn(request.messages);
  const ChatRequest chat{.model = "", .messages = request.messages, .temperature = request.temperature,
                         .max_output_tokens = request.max_output_tokens};
  std::optional<std::string> failover_from;
  for (const auto& candidate : plan) {
    const auto now = Steady::now();
    // On a break, result still describes the last attempt. If no attempt ran, it has attempts 0,
    // ok false and refusal none.
    if (request.cancel.stop_requested() || now >= deadline) break;
    const Provider* provider = find_provider(*providers, candidate.provider_id);
    ProviderEndpoint endpoint = endpoint_of(*provider);
    ChatRequest attempt_request = chat;
    attempt_request.model = candidate.model;
    AttemptRelay relay(observer, candidate, failover_from);
    // Each attempt gets its own timeout plus whatever total time remains. For example, with 5
    // minutes total and 2 spent, total_limit is 180000 ms.
    const AttemptLimits limits{.attempt_timeout = attempt_timeout(),
                               .total_limit = std::chrono::duration_cast<milliseconds>(deadline - now)};
    AttemptOutcome outcome = transport_->stream_chat(endpoint, attempt_request, relay, limits, request.cancel);
    const auto ended = Steady::now();
    {
      std::lock_guard lock(dropped_mutex_);
      // Overwritten with this attempt's list, which endpoint_of supplies to the next request to
      // the provider.
      dropped_fields_[provider->id] = outcome.dropped_fields;
    }

    // Overwritten on each attempt, so after failures the result reports the last one tried, while
    // attempts counts them all.
    result.attempts += 1;
    result.provider_id = provider->id;
    result.provider_name = provider->name;
    result.model = candidate.model;
    result.latency_ms = milliseconds_between(now, ended);
    result.text = outcome.text;
    result.reasoning = outcome.reasoning;
    result.error_class = outcome.error_class;
    // Without reported usage, both counts are estimated, and the completion estimate includes the
    // reasoning text.
    result.tokens_estimated = !outcome.usage.has_value();
    result.prompt_tokens = outcome.usage ? outcome.usage->prompt_tokens : prompt_estimate(request.messages);
    result.completion_tokens = outcome.usage ? outcome.usage->completion_tokens
                                             : estimate_tokens(outcome.text) + estimate_tokens(outcome.reasoning);
    // The masked text serves both the ledger row and the person-facing error.
    const std::string error = services_.masked(outcome.error);
    result.error = failure_text(error);

    LedgerEntry entry{.call_id = result.call_id,
                      .feature = feature,
                      .status = ledger_status(outcome.error_class),
                      .provider_id = provider->id,
                      .provider_name = provider->name,
                      .model = candidate.model,
                      .source_title = request.source_title,
                      .conversation_id = request.conversation_id,
                      .request_preview = request_preview,
                      .response_preview = outcome.text,
                      .error_message = error,
                      .prompt_tokens = result.prompt_tokens,
                      .completion_tokens = result.completion_tokens,
                      .tokens_estimated = result.tokens_estimated,
                      .latency_ms = result.latency_ms,
                      .estimated_cost_usd = estimated_cost_usd(provider->base_url, candidate.model,
                                                               result.prompt_tokens, result.completion_tokens),
                      .failover_from = failover_from,
                      .at = services_.calendar.now()};
    (void)services_.ledger.record(entry);

    if (outcome.ok()) {
      // A success lifts any cooldown on this provider and model pair.
      services_.cooldowns.clear(provider->id, candidate.model);
      result.ok = true;
      return result;
    }
    if (cools_down(outcome.error_class)) {
      // Cools the pair until now plus cooldown_sec, which is 180 s with the default policy.
      services_.cooldowns.cool(provider->id, candidate.model,
                               services_.calendar.now() + std::chrono::seconds(policy->cooldown_sec));
    }
    // A cancel ends the call without trying further candidates.
    if (outcome.error_class == ErrorClass::cancelled) break;
    // The person already reads this answer: a chat never switches models under it.
    if (is_chat_feature(feature) && outcome.first_token_after) break;
    // Read by the next attempt's relay and ledger row, for example "Name / model".
    failover_from = provider->name + " / " + candidate.model;
  }
  return result;
}

// Three outcomes: a store error, nullopt for an unknown provider, or the result JSON. Because the
// model is pinned and the feature is the connectivity test, call() does no failover and no quota
// check, and the whole call is bounded by a single attempt timeout.
std::expected<std::optional<nlohmann::json>, std::string> ModelGateway::test_provider(const std::string& provider_id,
                                                                                     const std::string& model) {
  auto provider = services_.providers.provider(provider_id);
  if (!provider) return std::unexpected(provider.error());
  if (!*provider) return std::nullopt;
  const std::string chosen = model.empty() ? (*provider)->default_model : model;
  GatewayRequest request{
      .feature = Feature::connectivity_test,
      .messages = {ChatMessage{.role = Role::user, .parts = {TextPart{"Reply with one short sentence to confirm you are online."}}}},
      .max_output_tokens = kTestOutputTokens,
      .model = ModelChoice{provider_id, chosen},
      .source_title = (*provider)->name,
      .total_limit = attempt_timeout(),
  };
  // The base observer's methods do nothing, so the test's streamed deltas are discarded.
  GatewayObserver quiet;
  auto result = call(request, quiet);
  // Falls back to the reasoning text when the model returned only reasoning.
  std::string preview = result.text.empty() ? result.reasoning : result.text;
  return nlohmann::json{{"ok", result.ok},
                        {"provider_id", provider_id},
                        {"model", chosen},
                        {"latency_ms", result.latency_ms},
                        {"reply_preview", utf8_prefix(trim_blanks(preview), kReplyPreview)},
                        {"error", result.ok ? nlohmann::json(nullptr) : nlohmann::json(result.error.en)}};
}

nlohmann::json ModelGateway::fetch_models(const ProviderEndpoint& endpoint) {
  // An empty stop token means the listing cannot be cancelled; only the attempt timeout bounds it.
  auto models = transport_->list_models(endpoint, attempt_timeout(), {});
  if (!models) {
    return {{"ok", false}, {"models", nlohmann::json::array()}, {"error", services_.masked(models.error())}};
  }
  return {{"ok", true}, {"models", *models}, {"error", nullptr}};
}

}  // namespace quorvell::engine::llm
