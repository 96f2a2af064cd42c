// The model gateway's transport against the loopback fake provider: each protocol's answers
// and failures, where the key goes, time limits, cancellation, size limits, redirects, the
// dropped optional field, model lists.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <thread>

#include "fake_model_provider.hpp"
#include "llm/api_key_mask.hpp"
#include "llm/model_transport.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using llm::ErrorClass;
using llm::Protocol;
using nlohmann::json;

// The only key the fake provider is told to accept in these tests. The checks below search errors,
// request targets, bodies and headers for this exact text to show that it never leaks.
constexpr const char* kKey = "sk-fake-0123456789abcdef";

// Everything the observer saw, in order.
struct Recording : llm::StreamObserver {
  bool first_token_seen = false;
  // Starts true and drops to false only if a text or reasoning delta arrives before
  // on_first_token. A test can then assert that the first-token signal came before any content.
  bool first_token_before_deltas = true;
  std::string reasoning;
  std::string text;
  void on_first_token() override { first_token_seen = true; }
  void on_reasoning(std::string_view delta) override { take(reasoning, delta); }
  void on_text(std::string_view delta) override { take(text, delta); }
  // Text and reasoning deltas both pass through here, so the ordering check covers both. Each kind
  // builds up as the concatenation of all its deltas.
  void take(std::string& into, std::string_view delta) {
    if (!first_token_seen) first_token_before_deltas = false;
    into.append(delta);
  }
};

// Builds the base URL that each protocol's wire form expects. Anthropic gets the bare fake URL,
// because its wire form adds /v1/messages itself, as the wire test shows. Gemini gets /v1beta.
// openai_compatible breaks out of the switch and reaches the /v1 return.
std::string base_for(Protocol protocol, const FakeModelProvider& fake) {
  switch (protocol) {
    case Protocol::anthropic: return fake.url();
    case Protocol::gemini: return fake.url() + "/v1beta";
    case Protocol::openai_compatible: break;
  }
  return fake.url() + "/v1";
}

// The default key is kKey. Tests pass an empty key when the fake is built without an api_key, or
// when they want no key header at all.
llm::ProviderEndpoint endpoint_for(Protocol protocol, const FakeModelProvider& fake,
                                   std::string key = kKey) {
  return {protocol, base_for(protocol, fake), std::move(key), {}};
}

// Sends one user message. The timeout and size tests use this text as the fake's last_user match,
// which picks the rule that applies.
llm::ChatRequest question(std::string text = "How are you?") {
  return {.model = "fake-model",
          .messages = {{llm::Role::user, {llm::TextPart{std::move(text)}}}},
          .temperature = 0.3,
          .max_output_tokens = std::nullopt};
}

// Keeps the outcome next to the observer's recording. Tests can then check that the returned text
// and reasoning match what was streamed to the observer.
struct Run {
  llm::AttemptOutcome outcome;
  Recording seen;
};

// The timeout test below shows the two limit fields. The first bounds the wait for the first token
// and each silence after it. The second bounds the whole answer. A default stop_token is never
// cancelled.
Run run(const llm::ProviderEndpoint& endpoint, llm::AttemptLimits limits = {5s, 30s},
        std::stop_token cancel = {}) {
  Run result;
  result.outcome = llm::stream_chat(endpoint, question(), result.seen, limits, cancel);
  return result;
}

const std::vector<Protocol> kProtocols = {Protocol::openai_compatible, Protocol::anthropic, Protocol::gemini};

// Each row is one fake-provider rule, and the same expectations hold for all three protocols. The
// fake is therefore expected to express each rule in every protocol's own stream form.
TEST(LlmTransport, ProtocolScenarioTable) {
  struct Scenario {
    std::string name;
    // A JSON rule that the fake interprets: chunks to stream, a status to return, or a point at
    // which to drop or corrupt the stream.
    json rule;
    ErrorClass error_class;
    std::string text;
    std::string reasoning;
    bool usage_reported;
    // A substring the error text must contain.
    std::string error_part;
  };
  // The 429 and 503 rows pad their messages with 240 and 400 extra characters, so the
  // 300-character cap on errors has to cut them. The dropped row keeps "one two " because the
  // connection ends after two chunks, and the result is classed as transport.
  const std::vector<Scenario> scenarios = {
      {"reasoned answer with usage",
       {{"reasoning", {"Let me ", "think."}}, {"text", {"Fine, ", "thanks ", "中文!"}},
        {"usage", {{"prompt_tokens", 9}, {"completion_tokens", 4}}}},
       ErrorClass::none, "Fine, thanks 中文!", "Let me think.", true, ""},
      {"usage not reported", {{"text", {"Hi"}}}, ErrorClass::none, "Hi", "", false, ""},
      {"rate limited with the key echoed",
       {{"status", 429}, {"error_message", "Too many requests " + std::string(240, 'x')}, {"echo_key", true}},
       ErrorClass::rate_limited, "", "", false, "HTTP 429: Too many requests"},
      {"server error", {{"status", 503}, {"error_message", "down for maintenance " + std::string(400, 'y')}}, ErrorClass::server_error, "",
       "", false, "HTTP 503: down for maintenance"},
      {"not found", {{"status", 404}, {"error_message", "no such model"}}, ErrorClass::client_error, "", "", false,
       "HTTP 404: no such model"},
      {"dropped mid-stream", {{"text", {"one ", "two ", "three"}}, {"drop_after", 2}}, ErrorClass::transport,
       "one two ", "", false, ""},
      {"malformed chunk", {{"text", {"one ", "two"}}, {"malformed_after", 1}}, ErrorClass::malformed, "one ", "",
       false, "not JSON"},
  };
  for (Protocol protocol : kProtocols) {
    for (const auto& scenario : scenarios) {
      const std::string label = std::string(llm::protocol_name(protocol)) + ": " + scenario.name;
      // A new fake for each protocol and scenario pair means requests() holds only this one
      // attempt.
      FakeModelProvider fake(json{{"api_key", kKey}, {"rules", {scenario.rule}}});
      auto result = run(endpoint_for(protocol, fake));
      const auto& outcome = result.outcome;
      EXPECT_EQ(outcome.error_class, scenario.error_class) << label << ": " << outcome.error;
      EXPECT_EQ(outcome.text, scenario.text) << label;
      EXPECT_EQ(result.seen.text, scenario.text) << label;
      EXPECT_EQ(outcome.reasoning, scenario.reasoning) << label;
      EXPECT_EQ(result.seen.reasoning, scenario.reasoning) << label;
      EXPECT_TRUE(result.seen.first_token_before_deltas) << label;
      EXPECT_EQ(outcome.usage.has_value(), scenario.usage_reported) << label;
      if (scenario.usage_reported) {
        EXPECT_EQ(outcome.usage->prompt_tokens, 9) << label;
        EXPECT_EQ(outcome.usage->completion_tokens, 4) << label;
      }
      // For the rate-limited row, the echoed key must appear masked while the raw key stays
      // absent.
      EXPECT_NE(outcome.error.find(scenario.error_part), std::string::npos) << label << ": " << outcome.error;
      EXPECT_LE(outcome.error.size(), 300u) << label;
      EXPECT_EQ(outcome.error.find(kKey), std::string::npos) << label << ": the key leaked";
      if (scenario.rule.contains("echo_key")) {
        EXPECT_NE(outcome.error.find(llm::mask_api_key(kKey)), std::string::npos) << label << ": " << outcome.error;
      }
      // A successful attempt must report why the model stopped and how long the first token took.
      if (outcome.ok()) {
        EXPECT_FALSE(outcome.finish_reason.empty()) << label;
        EXPECT_TRUE(outcome.first_token_after.has_value()) << label;
      }

      // The key travels in the protocol's header and nowhere else.
      auto requests = fake.requests();
      // Exactly one request is expected even for 429 and 503, so the transport itself does not
      // retry these failures.
      ASSERT_EQ(requests.size(), 1u) << label;
      EXPECT_EQ(requests[0].target.find(kKey), std::string::npos) << label;
      EXPECT_EQ(requests[0].body.find(kKey), std::string::npos) << label;
      // Counts the headers whose value contains the key. Exactly one is expected, whichever header
      // name the protocol uses.
      int carrying = 0;
      for (const auto& [name, value] : requests[0].headers) carrying += value.find(kKey) != std::string::npos;
      EXPECT_EQ(carrying, 1) << label;
    }
  }
}

// The fake accepts only kKey, and each service's refusal maps to a class. An empty Gemini key is
// expected as forbidden, and a wrong one as client_error.
TEST(LlmTransport, KeysAreCheckedAsTheServicesDo) {
  struct Case {
    Protocol protocol;
    std::string key;
    ErrorClass error_class;
  };
  const std::vector<Case> cases = {
      {Protocol::openai_compatible, "sk-wrong-key-0000000", ErrorClass::unauthorized},
      {Protocol::openai_compatible, "", ErrorClass::unauthorized},
      {Protocol::anthropic, "sk-wrong-key-0000000", ErrorClass::unauthorized},
      {Protocol::gemini, "", ErrorClass::forbidden},
      {Protocol::gemini, "AIza-wrong-key-000000", ErrorClass::client_error},
  };
  FakeModelProvider fake(json{{"api_key", kKey}});
  for (const auto& c : cases) {
    auto outcome = run(endpoint_for(c.protocol, fake, c.key)).outcome;
    EXPECT_EQ(outcome.error_class, c.error_class) << llm::protocol_name(c.protocol) << " " << outcome.error;
    // cools_down is expected to be true for unauthorized and forbidden, and false for
    // client_error.
    EXPECT_TRUE(llm::cools_down(outcome.error_class) == (c.error_class != ErrorClass::client_error));
  }
  // With an empty key, no authorization header is sent at all. The status code is still recorded
  // on the outcome.
  auto keyless = run(endpoint_for(Protocol::openai_compatible, fake, "")).outcome;
  EXPECT_TRUE(fake.requests().back().headers.count("authorization") == 0) << "no key, no header";
  EXPECT_EQ(keyless.http_status, 401);
}

// The fake wraps the reasoning in a leading think block inside the ordinary content. The transport
// is expected to split it back out into reasoning and text.
TEST(LlmTransport, LeadingThinkBlockBecomesReasoning) {
  FakeModelProvider fake(json{{"rules", {{{"reasoning", {"step one, ", "step two"}}, {"text", {"Done."}},
                                      {"think_tag", true}}}}});
  auto result = run(endpoint_for(Protocol::openai_compatible, fake, ""));
  ASSERT_TRUE(result.outcome.ok()) << result.outcome.error;
  EXPECT_EQ(result.outcome.reasoning, "step one, step two");
  EXPECT_EQ(result.outcome.text, "Done.");
}

// Each prompt selects one fake rule through last_user. The first limit applies to the first token
// and to every gap between chunks, not to the answer as a whole.
TEST(LlmTransport, AttemptTimeoutBoundsTheFirstTokenAndEverySilenceNotTheWholeAnswer) {
  FakeModelProvider fake(json{{"rules",
                           {{{"match", {{"last_user", "silent"}}}, {"silent", true}},
                            {{"match", {{"last_user", "stall"}}}, {"text", {"a", "b", "c"}}, {"stall_after", 1}},
                            {{"match", {{"last_user", "steady"}}}, {"text", {"1", "2", "3", "4", "5", "6"}},
                             {"chunk_delay_ms", 150}},
                            {{"match", {{"last_user", "late"}}}, {"delay_ms", 700}, {"text", {"x"}}}}}});
  struct Case {
    std::string prompt;
    llm::AttemptLimits limits;
    ErrorClass error_class;
    std::string error_part;
    std::string text;
  };
  // The timeout message is expected to name whole seconds, so a 400 ms limit reads "1 s". With a
  // 1000 ms first limit, 150 ms gaps let "steady" finish. Under a 1200 ms total limit, the same
  // stream is expected to time out as "took longer than".
  const std::vector<Case> cases = {
      {"silent", {400ms, 30s}, ErrorClass::timeout, "no answer within 1 s", ""},
      {"stall", {400ms, 30s}, ErrorClass::timeout, "stalled", "a"},
      {"steady", {1000ms, 30s}, ErrorClass::none, "", "123456"},
      {"steady", {1000ms, 1200ms}, ErrorClass::timeout, "took longer than", ""},
      {"late", {400ms, 30s}, ErrorClass::timeout, "no answer within", ""},
  };
  for (const auto& c : cases) {
    Recording seen;
    const auto started = std::chrono::steady_clock::now();
    auto outcome = llm::stream_chat(endpoint_for(Protocol::anthropic, fake, ""), question(c.prompt), seen, c.limits);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(outcome.error_class, c.error_class) << c.prompt << ": " << outcome.error;
    EXPECT_NE(outcome.error.find(c.error_part), std::string::npos) << c.prompt << ": " << outcome.error;
    if (!c.text.empty()) {
      EXPECT_EQ(outcome.text, c.text) << c.prompt;
    }
    // A five-second ceiling shows that each limit ends the wait instead of the call hanging until
    // the fake gives up.
    EXPECT_LT(took, 5s) << c.prompt;
  }
}

// A bare TCP acceptor on a port the system chooses takes the connection and never answers. Only
// cancellation can end the call.
TEST(LlmTransport, CancellingClosesTheUpstreamConnectionAtOnce) {
  namespace net = boost::asio;
  net::io_context ioc;
  net::ip::tcp::acceptor upstream(ioc, {net::ip::make_address("127.0.0.1"), 0});
  llm::ProviderEndpoint endpoint{Protocol::openai_compatible,
                                 "http://127.0.0.1:" + std::to_string(upstream.local_endpoint().port()) + "/v1",
                                 kKey,
                                 {}};
  std::stop_source cancel;
  llm::AttemptOutcome outcome;
  // stream_chat blocks, so it runs on its own thread. Its 60 s limits are far above the 2 s bound
  // checked below, so a timeout cannot be what ends it.
  std::thread caller([&] {
    Recording seen;
    outcome = llm::stream_chat(endpoint, question(), seen, {60s, 60s}, cancel.get_token());
  });
  // accept blocks until the transport connects, so the stop is requested only after a live
  // connection exists.
  net::ip::tcp::socket connection = upstream.accept();
  const auto cancelled_at = std::chrono::steady_clock::now();
  cancel.request_stop();
  // The request arrives, then the connection ends: reading meets its end.
  std::array<char, 4096> bytes{};
  boost::system::error_code ec;
  while (!ec) connection.read_some(net::buffer(bytes), ec);
  EXPECT_EQ(ec, net::error::eof) << ec.message();
  // Joins before reading outcome, because the caller thread writes it.
  caller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 2s);
  EXPECT_EQ(outcome.error_class, ErrorClass::cancelled);
  EXPECT_EQ(outcome.error, "cancelled");
}

TEST(LlmTransport, RefusesOversizeAnswersRedirectsAndOtherSchemes) {
  // A 64 KiB piece repeated 70 times is 4480 KiB, or 4.375 MiB, which is past the 4 MiB cap on an
  // answer.
  const std::string piece(64 * 1024, 'z');
  FakeModelProvider fake(json{{"rules",
                           {{{"match", {{"last_user", "huge"}}}, {"text", {piece}}, {"repeat", 70}},
                            {{"match", {{"last_user", "moved"}}}, {"redirect_to", "http://elsewhere.example/v1"}}}}});
  Recording seen;
  auto huge = llm::stream_chat(endpoint_for(Protocol::openai_compatible, fake, ""), question("huge"), seen, {});
  EXPECT_EQ(huge.error_class, ErrorClass::malformed);
  EXPECT_EQ(huge.error, "the answer is larger than 4 MiB");

  // The error must name the redirect target. The request count of two, one for "huge" and one for
  // "moved", shows nothing was sent to the new location.
  auto moved = llm::stream_chat(endpoint_for(Protocol::gemini, fake), question("moved"), seen, {});
  EXPECT_EQ(moved.error_class, ErrorClass::client_error);
  EXPECT_NE(moved.error.find("http://elsewhere.example/v1"), std::string::npos) << moved.error;
  EXPECT_EQ(fake.requests().size(), 2u) << "the redirect was not followed";

  // Schemes other than those the transport accepts are refused before any request is sent.
  llm::ProviderEndpoint ftp{Protocol::openai_compatible, "ftp://127.0.0.1/v1", "", {}};
  EXPECT_EQ(llm::stream_chat(ftp, question(), seen, {}).error_class, ErrorClass::client_error);
  // A key holding CR LF would split its header line, so it is refused as client_error.
  llm::ProviderEndpoint injected{Protocol::anthropic, fake.url(), "key\r\nX-Evil: 1", {}};
  EXPECT_EQ(llm::stream_chat(injected, question(), seen, {}).error_class, ErrorClass::client_error);
}

// The fake answers 400 naming the field whenever a request contains it. The transport is expected
// to resend once without that field and report it in dropped_fields.
TEST(LlmTransport, RejectedOptionalFieldIsDroppedAndRemembered) {
  for (auto [protocol, field] : {std::pair{Protocol::openai_compatible, "stream_options"},
                                 std::pair{Protocol::gemini, "thinkingConfig"}}) {
    FakeModelProvider fake(json{{"rules", {{{"reject_field", field}, {"text", {"ok"}}}}}});
    auto endpoint = endpoint_for(protocol, fake, "");
    auto first = run(endpoint).outcome;
    ASSERT_TRUE(first.ok()) << field << ": " << first.error;
    EXPECT_EQ(first.text, "ok");
    EXPECT_EQ(first.dropped_fields, std::set<std::string>{field});
    auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 2u) << field;
    EXPECT_NE(requests[0].body.find(field), std::string::npos);
    EXPECT_EQ(requests[1].body.find(field), std::string::npos);

    // When the dropped set is fed back into the endpoint, the next attempt leaves the field out at
    // once. Only one more request reaches the fake, three in total.
    endpoint.dropped_fields = first.dropped_fields;
    EXPECT_TRUE(run(endpoint).outcome.ok());
    EXPECT_EQ(fake.requests().size(), 3u) << field << ": remembered, sent once";
  }
  // A 400 that names no optional field is an answer, not a reason to send again.
  FakeModelProvider fake(json{{"rules", {{{"status", 400}, {"error_message", "bad request"}}}}});
  EXPECT_EQ(run(endpoint_for(Protocol::openai_compatible, fake, "")).outcome.error_class, ErrorClass::client_error);
  EXPECT_EQ(fake.requests().size(), 1u);
}

// Twelve names with "m-a" listed twice give 11 unique names. The fake serves pages of two.
TEST(LlmModelLists, EachProtocolDeduplicatedSortedAndPaged) {
  const std::vector<std::string> models = {"m-c", "m-a", "m-b", "m-e", "m-d", "m-f", "m-g", "m-h",
                                           "m-i", "m-j", "m-k", "m-a"};
  FakeModelProvider fake(json{{"api_key", kKey}, {"models", models}, {"page_size", 2}});
  auto openai = llm::list_models(endpoint_for(Protocol::openai_compatible, fake), 5s);
  ASSERT_TRUE(openai) << openai.error();
  EXPECT_EQ(openai->size(), 11u) << "all on one page, one duplicate";
  EXPECT_TRUE(std::ranges::is_sorted(*openai));

  auto anthropic = llm::list_models(endpoint_for(Protocol::anthropic, fake), 5s);
  ASSERT_TRUE(anthropic) << anthropic.error();
  EXPECT_EQ(*anthropic, (std::vector<std::string>{"m-a", "m-b", "m-c", "m-d", "m-e", "m-f", "m-g", "m-h",
                                                  "m-i", "m-j"}))
      << "five pages of two";

  auto gemini = llm::list_models(endpoint_for(Protocol::gemini, fake), 5s);
  ASSERT_TRUE(gemini) << gemini.error();
  // The fake's list also contains an embedding model, which the Gemini listing is expected to
  // filter out.
  EXPECT_EQ(gemini->size(), 10u) << "five pages of two, no embedding model";
  EXPECT_EQ(std::count(gemini->begin(), gemini->end(), "text-embedding-fake"), 0);
  // This covers every listing request, including Gemini's paged follow-ups.
  for (const auto& request : fake.requests()) EXPECT_EQ(request.target.find(kKey), std::string::npos);

  auto refused = llm::list_models(endpoint_for(Protocol::openai_compatible, fake, "sk-wrong-000000000"), 5s);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("HTTP 401"), std::string::npos) << refused.error();

  // Nine MiB of padding goes past the 8 MiB cap on a model list body. That cap is separate from
  // the 4 MiB cap on an answer.
  FakeModelProvider padded(json{{"models", {"x"}}, {"rules", {{{"list_padding", 9 * 1024 * 1024}}}}});
  auto oversize = llm::list_models(endpoint_for(Protocol::openai_compatible, padded, ""), 5s);
  ASSERT_FALSE(oversize);
  EXPECT_EQ(oversize.error(), "the model list is larger than 8 MiB");
}

}  // namespace
}  // namespace quorvell::engine::testing
