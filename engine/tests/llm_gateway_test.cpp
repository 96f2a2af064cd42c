// The model gateway over a scripted transport: which attempts a call makes (policy, cooldowns,
// quotas, routes), what the observer and the ledger see, and the background lane's limit.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "llm/model_gateway.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using llm::ErrorClass;

// The masked form keeps the sk- prefix and the last four characters, so this key shows as
// sk-****cdef.
const std::string kKeyA = "sk-alpha-0123456789abcdef";

// What the scripted provider does for one model.
struct Behaviour {
  // none means the attempt succeeds. Any other class makes the attempt report this class with
  // status and an error text.
  ErrorClass error_class = ErrorClass::none;
  long status = 200;
  // Streamed before the failure (or the whole answer on success).
  std::string text = "fine";
  // False for a timeout, where no usage would be known; otherwise 12 prompt and 3 completion
  // tokens are reported.
  bool report_usage = true;
  // The error text; "{key}" becomes the request's key, as vendors echo it.
  std::string error = {};
};

// Records each attempt and answers from by_model. A model not listed there gets a default
// Behaviour, so it succeeds with "fine".
class ScriptedTransport final : public llm::ModelTransport {
 public:
  std::map<std::string, Behaviour> by_model;
  // Filled under mutex from several threads in the lane tests.
  std::vector<std::string> attempts;
  std::mutex mutex;
  // Calls of model "slow" wait here until released.
  std::condition_variable released_cv;
  // Guarded by mutex and waited on through released_cv; it is set once to let every slow call
  // finish.
  bool released = false;
  std::atomic<int> in_flight = 0;
  // The highest number of slow calls seen waiting at once.
  std::atomic<int> most_in_flight = 0;

  llm::AttemptOutcome stream_chat(const llm::ProviderEndpoint& endpoint, const llm::ChatRequest& request,
                                  llm::StreamObserver& observer, const llm::AttemptLimits&,
                                  std::stop_token) override {
    Behaviour behaviour;
    {
      std::lock_guard lock(mutex);
      attempts.push_back(endpoint.base_url.substr(8, 1) + "/" + request.model);
      // operator[] inserts a default Behaviour for unscripted models, which is why the map is read
      // under the lock.
      behaviour = by_model[request.model];
    }
    if (request.model == "slow") {
      int now = ++in_flight;
      // Raises most_in_flight to now unless another thread already stored more. A failed
      // compare_exchange_weak reloads seen, and the loop stops once seen is at least now.
      for (int seen = most_in_flight; now > seen && !most_in_flight.compare_exchange_weak(seen, now);) {
      }
      std::unique_lock lock(mutex);
      released_cv.wait(lock, [this] { return released; });
      --in_flight;
    }
    llm::AttemptOutcome outcome;
    // Text is streamed before the error is set, so a failure with text models a stream cut after
    // its first token.
    if (!behaviour.text.empty()) {
      observer.on_first_token();
      observer.on_text(behaviour.text);
      outcome.text = behaviour.text;
      outcome.first_token_after = 5ms;
    }
    outcome.error_class = behaviour.error_class;
    outcome.http_status = behaviour.status;
    if (behaviour.error_class != ErrorClass::none) {
      std::string error = behaviour.error.empty() ? "HTTP " + std::to_string(behaviour.status) : behaviour.error;
      // Only the first {key} is replaced, with the endpoint's real key, so masking is tested on
      // the actual secret.
      if (auto at = error.find("{key}"); at != std::string::npos) error.replace(at, 5, endpoint.api_key);
      outcome.error = error;
    }
    if (behaviour.report_usage) outcome.usage = llm::TokenUsage{.prompt_tokens = 12, .completion_tokens = 3};
    return outcome;
  }

  std::expected<std::vector<std::string>, std::string> list_models(const llm::ProviderEndpoint&,
                                                                   std::chrono::milliseconds, std::stop_token) override {
    // A fixed model list, whatever the endpoint.
    return std::vector<std::string>{"a1", "a2"};
  }
};

struct Answering {
  std::string provider_name;
  std::string model;
  std::optional<std::string> failover_from;
};

// on_answering clears text, so text ends as the output of the last provider that began answering,
// not of failed attempts.
class RecordingObserver final : public llm::GatewayObserver {
 public:
  std::vector<Answering> answering;
  std::string text;
  void on_answering(const std::string& provider, const std::string& model,
                    const std::optional<std::string>& failover_from) override {
    answering.push_back({provider, model, failover_from});
    text.clear();
  }
  void on_text(std::string_view delta) override { text += delta; }
};

// A home with two providers: Alpha (default, keyed, models a1 and a2) and Beta (keyless custom, b1).
struct World {
  TempDir home;
  std::unique_ptr<Database> db;
  RecordIdGenerator ids;
  std::shared_ptr<llm::LlmServices> services;
  // Not owned: it points into the transport owned by gateway and stays valid as long as gateway
  // does.
  ScriptedTransport* transport = nullptr;
  std::unique_ptr<llm::ModelGateway> gateway;
  std::string alpha;
  std::string beta;

  World() {
    db = std::move(*Database::open(home.path() / "q.db"));
    services = std::move(*llm::LlmServices::open(*db, ids, home.path(), Calendar::system()));
    auto scripted = std::make_unique<ScriptedTransport>();
    // The raw pointer is taken before ownership moves into the gateway, so tests can still script
    // and read the transport.
    transport = scripted.get();
    gateway = std::make_unique<llm::ModelGateway>(services, std::move(scripted));
    alpha = (*services->providers.create({{"name", "Alpha"}, {"base_url", "https://a.example/v1"},
                                          {"models", {"a1", "a2"}}, {"default_model", "a1"},
                                          {"is_default", true}, {"api_key", kKeyA}}))["id"];
    beta = (*services->providers.create({{"name", "Beta"}, {"base_url", "https://b.example/v1"},
                                         {"default_model", "b1"}}))["id"];
  }

  // Ledger rows come newest first, up to 200.
  nlohmann::json rows() const { return (*services->ledger.logs({.limit = 200}))["items"]; }
};

// A triage request with one text part and one image part. The ledger preview renders it as "sort
// this\n[image]".
llm::GatewayRequest triage() {
  return {.feature = llm::Feature::inbox_triage,
          .messages = {{.role = llm::Role::user, .parts = {llm::TextPart{"sort this"}, llm::ImagePart{"image/png", "AA=="}}}},
          .source_title = "capture"};
}

// Each case starts a fresh World, so cooldowns, quotas and ledger rows never carry over. It then
// checks which attempts were sent, the result, the ledger statuses, the failover_from of the final
// answer and which pairs cool afterwards. From the cases, 5xx, timeout and 429 cool the model, a
// 400 does not, and a failure after the first chat token ends the call.
TEST(LlmGateway, FailoverTable) {
  struct Case {
    std::string what;
    std::map<std::string, Behaviour> behaviours;
    std::function<void(World&)> setup;
    llm::Feature feature;
    std::vector<std::string> attempts;
    bool ok;
    std::vector<std::string> statuses;  // ledger rows, oldest first
    std::string failover_from;          // of the last on_answering
    std::vector<std::string> cooling;   // "provider-letter/model" pairs cooling afterwards
  };
  const Behaviour server_error{.error_class = ErrorClass::server_error, .status = 500, .text = ""};
  const Behaviour bad_request{.error_class = ErrorClass::client_error, .status = 400, .text = ""};
  // A timeout has no HTTP status and reports no usage.
  const Behaviour timeout{.error_class = ErrorClass::timeout, .status = 0, .text = "", .report_usage = false};
  const Behaviour limited{.error_class = ErrorClass::rate_limited, .status = 429, .text = ""};
  // HTTP 200 and the text "half" are streamed, then a transport error arrives, so the failure
  // lands after the first token.
  const Behaviour cut_after_token{.error_class = ErrorClass::transport, .status = 200, .text = "half"};
  auto none = [](World&) {};
  const std::vector<Case> cases = {
      {"the primary answers", {}, none, llm::Feature::inbox_triage, {"a/a1"}, true, {"ok"}, "", {}},
      {"a 5xx fails over and cools", {{"a1", server_error}}, none, llm::Feature::inbox_triage,
       {"a/a1", "b/b1"}, true, {"error", "ok"}, "Alpha / a1", {"a/a1"}},
      {"another 4xx fails over without cooling", {{"a1", bad_request}}, none, llm::Feature::inbox_triage,
       {"a/a1", "b/b1"}, true, {"error", "ok"}, "Alpha / a1", {}},
      {"three failures end the call", {{"a1", timeout}, {"b1", limited}, {"a2", server_error}}, none,
       llm::Feature::inbox_triage, {"a/a1", "b/b1", "a/a2"}, false, {"timeout", "error", "error"}, "",
       {"a/a1", "b/b1", "a/a2"}},
      {"the alternate model answers third", {{"a1", timeout}, {"b1", limited}}, none, llm::Feature::inbox_triage,
       {"a/a1", "b/b1", "a/a2"}, true, {"timeout", "error", "ok"}, "Beta / b1", {"a/a1", "b/b1"}},
      {"failover off: one attempt", {{"a1", server_error}},
       [](World& w) { ASSERT_TRUE(w.services->settings.save_failover({.auto_failover = false})); },
       llm::Feature::inbox_triage, {"a/a1"}, false, {"error"}, "", {"a/a1"}},
      {"a cooling primary is skipped",
       {}, [](World& w) { w.services->cooldowns.cool(w.alpha, "a1", std::chrono::system_clock::now() + 60s); },
       llm::Feature::inbox_triage, {"b/b1"}, true, {"ok"}, "", {"a/a1"}},
      {"a provider over its quota is skipped", {},
       [](World& w) {
         // A monthly quota of 10 tokens, already spent by the 10 prompt tokens recorded below, so
         // Alpha is skipped. That recorded row is the first "ok" in the statuses.
         ASSERT_TRUE(w.services->providers.update(w.alpha, {{"extra", {{"quota_monthly_tokens", 10}}}}));
         ASSERT_TRUE(w.services->ledger.record({.call_id = "c", .feature = "chat", .provider_id = w.alpha,
                                                .provider_name = "Alpha", .model = "a1", .prompt_tokens = 10,
                                                .at = std::chrono::system_clock::now()}));
       },
       llm::Feature::inbox_triage, {"b/b1"}, true, {"ok", "ok"}, "", {}},
      {"a reached global limit refuses before sending", {},
       [](World& w) {
         // One call per day and one call already recorded, so the call is refused before any
         // attempt and the ledger keeps only that row.
         ASSERT_TRUE(w.services->settings.save_quota({.daily_call_limit = 1}));
         ASSERT_TRUE(w.services->ledger.record({.call_id = "c", .feature = "chat", .provider_id = w.alpha,
                                                .provider_name = "Alpha", .model = "a1",
                                                .at = std::chrono::system_clock::now()}));
       },
       llm::Feature::inbox_triage, {}, false, {"ok"}, "", {}},
      {"a route turned off refuses", {},
       [](World& w) { ASSERT_TRUE(w.services->settings.save_routes({{.feature = "inbox_triage", .enabled = false}})); },
       llm::Feature::inbox_triage, {}, false, {}, "", {}},
      {"a pinned route leads", {},
       [](World& w) {
         // Pinning Beta's b1 to the feature makes it lead, ahead of the default provider.
         ASSERT_TRUE(w.services->settings.save_routes({{.feature = "inbox_triage", .provider_id = w.beta, .model = "b1"}}));
       },
       llm::Feature::inbox_triage, {"b/b1"}, true, {"ok"}, "", {}},
      {"chat switches before the first token", {{"a1", server_error}}, none, llm::Feature::chat,
       {"a/a1", "b/b1"}, true, {"error", "ok"}, "Alpha / a1", {"a/a1"}},
      {"chat never switches after the first token", {{"a1", cut_after_token}}, none, llm::Feature::chat,
       {"a/a1"}, false, {"error"}, "", {"a/a1"}},
      {"chat without its failover switch", {{"a1", server_error}},
       [](World& w) { ASSERT_TRUE(w.services->settings.save_failover({.failover_in_chat = false})); },
       llm::Feature::chat, {"a/a1"}, false, {"error"}, "", {"a/a1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.transport->by_model = c.behaviours;
    c.setup(world);
    auto request = triage();
    request.feature = c.feature;
    RecordingObserver observer;
    auto result = world.gateway->call(request, observer);
    EXPECT_EQ(world.transport->attempts, c.attempts);
    EXPECT_EQ(result.ok, c.ok) << result.error.en;
    // result.attempts counts sent attempts only; skipped candidates are not counted.
    EXPECT_EQ(result.attempts, static_cast<int>(c.attempts.size()));
    auto rows = world.rows();
    std::vector<std::string> statuses;
    // Reverses the newest-first rows so statuses read oldest first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) statuses.push_back((*row)["status"]);
    EXPECT_EQ(statuses, c.statuses);
    if (!c.attempts.empty()) {
      for (const auto& row : rows) {
        // The row with call_id "c" was recorded by setup and belongs to no call.
        if (row["call_id"] == "c") continue;
        EXPECT_EQ(row["call_id"], result.call_id);
        EXPECT_EQ(row["request_preview"], "sort this\n[image]");
      }
    }
    if (c.ok) {
      ASSERT_FALSE(observer.answering.empty());
      // failover_from names the provider and model that failed before, written as "Provider /
      // model".
      EXPECT_EQ(observer.answering.back().failover_from.value_or(""), c.failover_from);
      EXPECT_EQ(observer.text, "fine");
    }
    std::vector<std::string> cooling;
    // Providers are walked a then b and models in sorted order, so the list is built already
    // sorted for the comparison with the sorted expectation.
    for (const auto& [id, letter] : {std::pair{world.alpha, "a"}, std::pair{world.beta, "b"}}) {
      for (const char* model : {"a1", "a2", "b1"}) {
        if (world.services->cooldowns.remaining_sec(id, model, std::chrono::system_clock::now()) > 0) {
          cooling.push_back(std::string(letter) + "/" + model);
        }
      }
    }
    auto expected_cooling = c.cooling;
    std::sort(expected_cooling.begin(), expected_cooling.end());
    EXPECT_EQ(cooling, expected_cooling);
  }
}

// With the monthly limit of 100 tokens used up, the call is refused with Refusal::quota and the
// limit named, before anything is sent. test_provider still sends and is logged as
// connectivity_test.
TEST(LlmGateway, RefusalsNameTheLimitAndTestsIgnoreQuota) {
  World world;
  ASSERT_TRUE(world.services->settings.save_quota({.monthly_token_limit = 100}));
  ASSERT_TRUE(world.services->ledger.record({.call_id = "c", .feature = "chat", .provider_id = world.alpha,
                                             .provider_name = "Alpha", .model = "a1", .prompt_tokens = 100,
                                             .at = std::chrono::system_clock::now()}));
  RecordingObserver observer;
  auto refused = world.gateway->call(triage(), observer);
  EXPECT_EQ(refused.refusal, llm::Refusal::quota);
  EXPECT_NE(refused.error.en.find("monthly token limit (100)"), std::string::npos) << refused.error.en;
  EXPECT_TRUE(world.transport->attempts.empty());

  // An empty model means the provider's default, so the one attempt is a/a1.
  auto tested = world.gateway->test_provider(world.alpha, "");
  // Both the outer result and the inner one it holds must succeed before the JSON inside is read.
  ASSERT_TRUE(tested && *tested);
  EXPECT_EQ((**tested)["ok"], true);
  EXPECT_EQ((**tested)["reply_preview"], "fine");
  EXPECT_EQ(world.transport->attempts, std::vector<std::string>{"a/a1"});
  EXPECT_EQ(world.rows()[0]["feature"], "connectivity_test");
}

// The 401 error echoes the real key, and it must appear masked in the call's error, in the
// ledger's error_message and in test_provider's result.
TEST(LlmGateway, EchoedKeysAreMaskedInRowsAndResults) {
  World world;
  world.transport->by_model["a1"] = {.error_class = ErrorClass::unauthorized, .status = 401, .text = "",
                                     .error = "invalid key {key} for this account"};
  // Failover off limits the call to the single 401 attempt.
  ASSERT_TRUE(world.services->settings.save_failover({.auto_failover = false}));
  RecordingObserver observer;
  auto result = world.gateway->call(triage(), observer);
  EXPECT_EQ(result.error.en, "invalid key sk-****cdef for this account");
  EXPECT_EQ(world.rows()[0]["error_message"], "invalid key sk-****cdef for this account");
  auto tested = *world.gateway->test_provider(world.alpha, "a1");
  EXPECT_EQ((*tested)["ok"], false);
  // The raw key must not appear anywhere in the serialized error.
  EXPECT_EQ((*tested)["error"].dump().find(kKeyA), std::string::npos);
}

// Four background calls block in the slow model, but the peak in flight must be 2. An interactive
// call to Beta must still finish while both background slots are held.
TEST(LlmGateway, BackgroundCallsRunTwoAtATimeAndNeverDelayInteractiveOnes) {
  World world;
  // Alpha's only model becomes "slow", so every default call waits in the transport until
  // released.
  ASSERT_TRUE(world.services->providers.update(world.alpha, {{"default_model", "slow"}, {"models", {"slow"}}}));
  ASSERT_TRUE(world.services->settings.save_failover({.auto_failover = false}));
  std::vector<std::thread> background;
  for (int i = 0; i < 4; ++i) {
    background.emplace_back([&world] {
      auto request = triage();
      request.lane = llm::Lane::background;
      RecordingObserver observer;
      EXPECT_TRUE(world.gateway->call(request, observer).ok);
    });
  }
  while (world.transport->in_flight < 2) std::this_thread::sleep_for(1ms);
  // An interactive call to another model answers while both background slots are taken.
  auto interactive = triage();
  // Beta's b1 never blocks, so this succeeds only if interactive calls do not wait behind the two
  // held background slots.
  interactive.model = llm::ModelChoice{world.beta, "b1"};
  RecordingObserver observer;
  EXPECT_TRUE(world.gateway->call(interactive, observer).ok);
  {
    std::lock_guard lock(world.transport->mutex);
    // Set under the transport's mutex so a waiting thread cannot miss it between its check and its
    // wait.
    world.transport->released = true;
  }
  world.transport->released_cv.notify_all();
  for (auto& thread : background) thread.join();
  // A peak of exactly 2 with four callers shows the queued ones waited for a slot rather than for
  // each other's failure.
  EXPECT_EQ(world.transport->most_in_flight, 2);
  // Four background rows plus the interactive one.
  EXPECT_EQ(world.rows().size(), 5u);
}

// Two background calls fill both slots, and a third call, queued behind them, is cancelled while
// it waits. It must be refused as cancelled, and the transport must see only the holders' two
// attempts.
TEST(LlmGateway, CancelWhileQueuedSendsNothing) {
  World world;
  ASSERT_TRUE(world.services->providers.update(world.alpha, {{"default_model", "slow"}, {"models", {"slow"}}}));
  std::vector<std::thread> holders;
  for (int i = 0; i < 2; ++i) {
    holders.emplace_back([&world] {
      auto request = triage();
      request.lane = llm::Lane::background;
      RecordingObserver observer;
      (void)world.gateway->call(request, observer);
    });
  }
  while (world.transport->in_flight < 2) std::this_thread::sleep_for(1ms);
  std::stop_source stop;
  auto queued = triage();
  queued.lane = llm::Lane::background;
  // The token is checked while the call waits for a background slot.
  queued.cancel = stop.get_token();
  std::thread canceller([&stop] {
    std::this_thread::sleep_for(20ms);
    // Stops the queued call from another thread while the main thread is blocked inside call().
    stop.request_stop();
  });
  RecordingObserver observer;
  auto result = world.gateway->call(queued, observer);
  canceller.join();
  // The refusal must come from the cancel, not from a send.
  EXPECT_EQ(result.refusal, llm::Refusal::cancelled);
  {
    std::lock_guard lock(world.transport->mutex);
    world.transport->released = true;
  }
  world.transport->released_cv.notify_all();
  for (auto& thread : holders) thread.join();
  // Only the two holders reached the transport; the cancelled call sent nothing.
  EXPECT_EQ(world.transport->attempts.size(), 2u);
}

}  // namespace
}  // namespace quorvell::engine::testing
