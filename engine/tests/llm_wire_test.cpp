// The model gateway's wire forms: event-stream splitting, the three protocols' requests and
// streamed answers, key masks. Nothing here opens a connection.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/utf8.hpp"
#include "llm/api_key_mask.hpp"
#include "llm/sse_reader.hpp"
#include "llm/think_tag_splitter.hpp"
#include "llm/wire_protocol.hpp"
#include "web/url.hpp"

namespace quorvell::engine::llm {
namespace {

using nlohmann::json;

// Feeds the stream in fixed-size slices and drains next() after each feed, because one slice can
// complete several events. finish() returns an event that had data but no closing blank line.
std::vector<SseEvent> read_in_chunks(std::string_view stream, std::size_t chunk) {
  SseReader reader;
  std::vector<SseEvent> events;
  for (std::size_t at = 0; at < stream.size(); at += chunk) {
    reader.feed(stream.substr(at, chunk));
    while (auto event = reader.next()) events.push_back(*event);
  }
  if (auto last = reader.finish()) events.push_back(*last);
  return events;
}

// Every chunk size, from one byte to the whole stream, is tried. Line endings mix CRLF, LF and
// bare CR, so some feeds end with a lone CR whose LF arrives in the next feed.
TEST(LlmSseReader, SameEventsWhateverTheChunking) {
  const std::string stream =
      ": keep-alive comment\r\n"
      "event: message_start\r\n"
      "data: {\"a\":1}\r\n\r\n"
      "data:{\"b\":\"中文\"}\n\n"
      "data: line one\rdata: line two\r\r"
      "id: 7\nretry: 10\n\n"  // no data: no event
      "event: ping\n\n"       // no data: dropped with its name
      "data: [DONE]";         // the end of the stream without a blank line
  for (std::size_t chunk = 1; chunk <= stream.size(); ++chunk) {
    auto events = read_in_chunks(stream, chunk);
    // Only four events come out. The comment line, the id and retry block, and the named event
    // without data produce nothing.
    ASSERT_EQ(events.size(), 4u) << "chunk " << chunk;
    EXPECT_EQ(events[0].name, "message_start");
    EXPECT_EQ(events[0].data, "{\"a\":1}");
    // An event name does not carry over, so the second event has no name even though it follows
    // message_start.
    EXPECT_EQ(events[1].name, "");
    EXPECT_EQ(events[1].data, "{\"b\":\"中文\"}");
    // Two data lines in one event are joined with a newline.
    EXPECT_EQ(events[2].data, "line one\nline two");
    // The last event ends the stream without a blank line and is delivered by finish().
    EXPECT_EQ(events[3].data, "[DONE]") << "chunk " << chunk;
  }
}

// Collects what a decoder or splitter passes on.
struct Collected : DeltaSink {
  std::string reasoning_text;
  std::string answer;
  void reasoning(std::string_view delta) override { reasoning_text.append(delta); }
  void text(std::string_view delta) override { answer.append(delta); }
};

// Only a think block at the start, after optional whitespace, counts as reasoning. A later block
// stays in the text, a prefix such as "<thin" stays text, an unclosed block is all reasoning, and
// whitespace after the closing tag is dropped.
TEST(LlmThinkTag, LeadingThinkBlockIsReasoningWhereverTheDeltasSplit) {
  struct Case {
    std::string content;
    std::string reasoning;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"<think>weigh it</think>\n\nThe answer.", "weigh it", "The answer."},
      {"\n <think>a<b</think>c", "a<b", "c"},
      {"Plain answer with <think>inside</think>", "", "Plain answer with <think>inside</think>"},
      {"<thin", "", "<thin"},
      {"<think>never closed", "never closed", ""},
      {"<think></think>", "", ""},
      {"<", "", "<"},
  };
  for (const auto& c : cases) {
    // Tries every split size so tags are cut at every position. std::max keeps at least one size
    // in the loop.
    for (std::size_t split = 1; split <= std::max<std::size_t>(1, c.content.size()); ++split) {
      ThinkTagSplitter splitter;
      Collected out;
      for (std::size_t at = 0; at < c.content.size(); at += split) {
        splitter.feed(std::string_view(c.content).substr(at, split), out);
      }
      // finish() releases text held back while it might still turn out to be a tag, such as
      // "<thin" or "<".
      splitter.finish(out);
      EXPECT_EQ(out.reasoning_text, c.reasoning) << c.content << " split " << split;
      EXPECT_EQ(out.answer, c.text) << c.content << " split " << split;
    }
  }
}

// Holds what one decode saw. When failure is set, decode stopped early and the other fields stay
// at their defaults.
struct Decoded {
  Collected deltas;
  bool complete = false;
  std::optional<TokenUsage> usage;
  std::string finish_reason;
  std::optional<StreamFailure> failure;
};

// Stops at the first event that read rejects and does not call finish. Otherwise it runs finish
// and then reads completeness, usage and finish reason from the decoder.
Decoded decode(Protocol protocol, const std::vector<SseEvent>& events) {
  auto decoder = wire_protocol(protocol).stream_decoder();
  Decoded decoded;
  for (const auto& event : events) {
    auto read = decoder->read(event, decoded.deltas);
    if (!read) {
      decoded.failure = read.error();
      return decoded;
    }
  }
  decoder->finish(decoded.deltas);
  decoded.complete = decoder->complete();
  decoded.usage = decoder->usage();
  decoded.finish_reason = decoder->finish_reason();
  return decoded;
}

// Builds an event with no name carrying the dumped JSON, the form the OpenAI-compatible and Gemini
// streams use.
SseEvent data(const json& value) { return {"", value.dump()}; }

TEST(LlmStreamDecoders, ReadEachProtocolsAnswer) {
  auto openai_delta = [](json delta) { return data({{"choices", {{{"index", 0}, {"delta", delta}}}}}); };
  // Both reasoning_content and reasoning feed the reasoning text, and a null reasoning_content
  // adds nothing. Usage arrives in a last chunk with an empty choices array, and [DONE] marks the
  // stream complete.
  auto openai = decode(
      Protocol::openai_compatible,
      {openai_delta({{"role", "assistant"}, {"content", ""}}),
       openai_delta({{"reasoning_content", "think "}}), openai_delta({{"reasoning", "more"}}),
       openai_delta({{"content", "Hel"}}), openai_delta({{"content", "lo"}, {"reasoning_content", nullptr}}),
       data({{"choices", {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "stop"}}}}}),
       data({{"choices", json::array()}, {"usage", {{"prompt_tokens", 11}, {"completion_tokens", 7}}}}),
       {"", "[DONE]"}});
  EXPECT_EQ(openai.deltas.reasoning_text, "think more");
  EXPECT_EQ(openai.deltas.answer, "Hello");
  EXPECT_TRUE(openai.complete);
  EXPECT_EQ(openai.finish_reason, "stop");
  ASSERT_TRUE(openai.usage);
  EXPECT_EQ(openai.usage->prompt_tokens, 11);
  EXPECT_EQ(openai.usage->completion_tokens, 7);

  // Input tokens come from message_start. The output count from message_delta replaces the earlier
  // one, giving 9 rather than 1. The ping event is ignored.
  auto anthropic = decode(
      Protocol::anthropic,
      {{"message_start", json({{"type", "message_start"}, {"message", {{"usage", {{"input_tokens", 20}, {"output_tokens", 1}}}}}}).dump()},
       {"content_block_delta", json({{"type", "content_block_delta"}, {"delta", {{"type", "thinking_delta"}, {"thinking", "hmm"}}}}).dump()},
       {"ping", R"({"type":"ping"})"},
       {"content_block_delta", json({{"type", "content_block_delta"}, {"delta", {{"type", "text_delta"}, {"text", "Hi"}}}}).dump()},
       {"message_delta", json({{"type", "message_delta"}, {"delta", {{"stop_reason", "end_turn"}}}, {"usage", {{"output_tokens", 9}}}}).dump()},
       {"message_stop", R"({"type":"message_stop"})"}});
  EXPECT_EQ(anthropic.deltas.reasoning_text, "hmm");
  EXPECT_EQ(anthropic.deltas.answer, "Hi");
  EXPECT_TRUE(anthropic.complete);
  EXPECT_EQ(anthropic.finish_reason, "end_turn");
  ASSERT_TRUE(anthropic.usage);
  EXPECT_EQ(anthropic.usage->prompt_tokens, 20);
  EXPECT_EQ(anthropic.usage->completion_tokens, 9);

  // Wraps the parts in a single model candidate, then merges any extra top-level keys into the
  // chunk.
  auto gemini_chunk = [](json parts, json extra) {
    json chunk = {{"candidates", {{{"content", {{"role", "model"}, {"parts", parts}}}}}}};
    chunk.update(extra);
    return data(chunk);
  };
  // Parts marked thought are reasoning. Completion tokens are 3 candidate tokens plus 4 thought
  // tokens, which gives 7.
  auto gemini = decode(
      Protocol::gemini,
      {gemini_chunk({{{"text", "plan"}, {"thought", true}}}, json::object()),
       gemini_chunk({{{"text", "Bon"}}, {{"text", "jour"}}}, json::object()),
       data({{"candidates", {{{"finishReason", "STOP"}, {"content", {{"parts", json::array()}}}}}},
             {"usageMetadata", {{"promptTokenCount", 5}, {"candidatesTokenCount", 3}, {"thoughtsTokenCount", 4}}}})});
  EXPECT_EQ(gemini.deltas.reasoning_text, "plan");
  EXPECT_EQ(gemini.deltas.answer, "Bonjour");
  EXPECT_TRUE(gemini.complete);
  ASSERT_TRUE(gemini.usage);
  EXPECT_EQ(gemini.usage->completion_tokens, 7) << "thoughts count as completion";

  // Without a usage chunk, usage stays empty. A Gemini stream with no finishReason is expected to
  // read as incomplete.
  auto unreported = decode(Protocol::openai_compatible, {openai_delta({{"content", "x"}}), {"", "[DONE]"}});
  EXPECT_FALSE(unreported.usage);
  EXPECT_FALSE(decode(Protocol::gemini, {gemini_chunk({{{"text", "x"}}}, json::object())}).complete)
      << "a stream without its end is cut off";
}

// Each case is one event. "[1,2]" parses as JSON but is not an object, and is expected to be
// reported like a broken chunk. Error events are classed by their type or code.
TEST(LlmStreamDecoders, MalformedChunksAndErrorEventsEndTheStream) {
  struct Case {
    Protocol protocol;
    SseEvent event;
    ErrorClass error_class;
    std::string message;
  };
  const std::vector<Case> cases = {
      {Protocol::openai_compatible, {"", "{\"choices\": [ {"}, ErrorClass::malformed, "not JSON"},
      {Protocol::anthropic, {"", "[1,2]"}, ErrorClass::malformed, "not JSON"},
      {Protocol::openai_compatible, {"", R"({"error":{"message":"upstream exploded","type":"server_error"}})"},
       ErrorClass::server_error, "upstream exploded"},
      {Protocol::anthropic, {"error", R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})"},
       ErrorClass::server_error, "Overloaded"},
      {Protocol::anthropic, {"error", R"({"type":"error","error":{"type":"rate_limit_error","message":"slow down"}})"},
       ErrorClass::rate_limited, "slow down"},
      {Protocol::gemini, {"", R"({"error":{"code":429,"message":"quota","status":"RESOURCE_EXHAUSTED"}})"},
       ErrorClass::rate_limited, "quota"},
  };
  for (const auto& c : cases) {
    auto decoded = decode(c.protocol, {c.event});
    ASSERT_TRUE(decoded.failure) << c.event.data;
    EXPECT_EQ(decoded.failure->error_class, c.error_class) << c.event.data;
    EXPECT_NE(decoded.failure->message.find(c.message), std::string::npos) << decoded.failure->message;
  }
}

// The system message, the image part and the out-of-range temperature of 1.6 let each protocol's
// test show how it maps or clamps them.
ChatRequest sample_request(std::string model) {
  return {.model = std::move(model),
          .messages = {{Role::system, {TextPart{"Be brief."}}},
                       {Role::user, {TextPart{"What is this?"}, ImagePart{"image/png", "iVBORw0K"}}},
                       {Role::assistant, {TextPart{"A picture."}}},
                       {Role::user, {TextPart{"Sure?"}}}},
          .temperature = 1.6,
          .max_output_tokens = std::nullopt};
}

// Matches a whole header line, such as "Name: value", exactly.
bool has_header(const UpstreamRequest& request, const std::string& line) {
  return std::ranges::find(request.headers, line) != request.headers.end();
}

// The trailing slash on the base URL is not doubled. The image part becomes a data URL, and
// max_output_tokens is sent as max_tokens.
TEST(LlmRequests, OpenAiCompatible) {
  ProviderEndpoint endpoint{Protocol::openai_compatible, "http://127.0.0.1:11434/v1/", "sk-test-key-123456", {}};
  auto request = sample_request("qwen3:14b");
  request.max_output_tokens = 64;
  auto upstream = wire_protocol(endpoint.protocol).chat_request(endpoint, request);
  EXPECT_EQ(upstream.url, "http://127.0.0.1:11434/v1/chat/completions");
  EXPECT_TRUE(has_header(upstream, "Authorization: Bearer sk-test-key-123456"));
  json body = json::parse(upstream.body);
  EXPECT_EQ(body["model"], "qwen3:14b");
  EXPECT_EQ(body["stream"], true);
  EXPECT_EQ(body["stream_options"]["include_usage"], true);
  EXPECT_EQ(body["temperature"], 1.6);
  EXPECT_EQ(body["max_tokens"], 64);
  ASSERT_EQ(body["messages"].size(), 4u);
  EXPECT_EQ(body["messages"][0], json({{"role", "system"}, {"content", "Be brief."}}));
  EXPECT_EQ(body["messages"][1]["content"][1]["image_url"]["url"], "data:image/png;base64,iVBORw0K");
  EXPECT_EQ(body["messages"][2]["role"], "assistant");

  // Clearing the key removes the Authorization header, and a dropped field is left out of the
  // body.
  endpoint.api_key.clear();
  endpoint.dropped_fields = {"stream_options"};
  upstream = wire_protocol(endpoint.protocol).chat_request(endpoint, request);
  EXPECT_TRUE(std::ranges::none_of(upstream.headers, [](const std::string& h) { return h.starts_with("Authorization"); }))
      << "no key, no header";
  EXPECT_FALSE(json::parse(upstream.body).contains("stream_options"));
}

// max_tokens defaults to 4096 when unset. A temperature of 1.6 clamps to 1.0 and -0.5 clamps to
// 0.0. The system text moves to its own field, leaving three messages.
TEST(LlmRequests, AnthropicAlwaysSetsMaxTokensAndHoldsTheTemperature) {
  ProviderEndpoint endpoint{Protocol::anthropic, "https://api.example.com", "ant-key-1234567890", {}};
  auto upstream = wire_protocol(endpoint.protocol).chat_request(endpoint, sample_request("claude-x"));
  EXPECT_EQ(upstream.url, "https://api.example.com/v1/messages");
  EXPECT_TRUE(has_header(upstream, "x-api-key: ant-key-1234567890"));
  EXPECT_TRUE(has_header(upstream, "anthropic-version: 2023-06-01"));
  json body = json::parse(upstream.body);
  EXPECT_EQ(body["max_tokens"], 4096);
  EXPECT_EQ(body["temperature"], 1.0);
  EXPECT_EQ(body["system"], "Be brief.");
  ASSERT_EQ(body["messages"].size(), 3u) << "the system text is not a message";
  EXPECT_EQ(body["messages"][0]["content"][1]["source"],
            json({{"type", "base64"}, {"media_type", "image/png"}, {"data", "iVBORw0K"}}));

  // A base URL that already ends in /v1/ does not get a second /v1.
  endpoint.base_url = "https://proxy.example.com/v1/";
  auto request = sample_request("claude-x");
  request.temperature = -0.5;
  request.max_output_tokens = 100;
  upstream = wire_protocol(endpoint.protocol).chat_request(endpoint, request);
  EXPECT_EQ(upstream.url, "https://proxy.example.com/v1/messages");
  body = json::parse(upstream.body);
  EXPECT_EQ(body["temperature"], 0.0);
  EXPECT_EQ(body["max_tokens"], 100);
}

// The model name is percent-encoded, so "/" becomes %2F and a space becomes %20. The key travels
// only in a header, and the assistant role becomes "model".
TEST(LlmRequests, GeminiKeepsTheKeyOutOfTheUrl) {
  ProviderEndpoint endpoint{Protocol::gemini, "https://gen.example.com/v1beta", "AIzaSecretKey0001", {}};
  auto upstream = wire_protocol(endpoint.protocol).chat_request(endpoint, sample_request("models/tuned/a b"));
  EXPECT_EQ(upstream.url,
            "https://gen.example.com/v1beta/models/tuned%2Fa%20b:streamGenerateContent?alt=sse");
  EXPECT_EQ(upstream.url.find("AIza"), std::string::npos);
  EXPECT_TRUE(has_header(upstream, "x-goog-api-key: AIzaSecretKey0001"));
  json body = json::parse(upstream.body);
  EXPECT_EQ(body["generationConfig"]["thinkingConfig"]["includeThoughts"], true);
  EXPECT_EQ(body["systemInstruction"]["parts"][0]["text"], "Be brief.");
  ASSERT_EQ(body["contents"].size(), 3u);
  EXPECT_EQ(body["contents"][1]["role"], "model");
  EXPECT_EQ(body["contents"][0]["parts"][1]["inlineData"]["mimeType"], "image/png");

  endpoint.dropped_fields = {"thinkingConfig"};
  body = json::parse(wire_protocol(endpoint.protocol).chat_request(endpoint, sample_request("m")).body);
  EXPECT_FALSE(body["generationConfig"].contains("thinkingConfig"));
}

// Gemini keeps only models that list generateContent, strips the "models/" prefix, and takes
// nextPageToken as the next page. Anthropic uses last_id as the next page. OpenAI-compatible skips
// entries without an id, and a body that is not JSON fails.
TEST(LlmModelPages, EachProtocolsListForm) {
  auto gemini = wire_protocol(Protocol::gemini).read_model_page(R"({
    "models": [
      {"name": "models/gemini-pro", "supportedGenerationMethods": ["generateContent", "countTokens"]},
      {"name": "models/embedding-001", "supportedGenerationMethods": ["embedContent"]},
      {"name": "models/no-methods"}],
    "nextPageToken": "p2"})");
  ASSERT_TRUE(gemini);
  EXPECT_EQ(gemini->models, std::vector<std::string>{"gemini-pro"});
  EXPECT_EQ(gemini->next_page, "p2");

  auto anthropic = wire_protocol(Protocol::anthropic)
                       .read_model_page(R"({"data":[{"id":"c-1"},{"id":"c-2"}],"has_more":true,"last_id":"c-2"})");
  ASSERT_TRUE(anthropic);
  EXPECT_EQ(anthropic->models.size(), 2u);
  EXPECT_EQ(anthropic->next_page, "c-2");

  auto openai = wire_protocol(Protocol::openai_compatible).read_model_page(R"({"data":[{"id":"gpt-x"},{"object":"model"}]})");
  ASSERT_TRUE(openai);
  EXPECT_EQ(openai->models, std::vector<std::string>{"gpt-x"});
  EXPECT_FALSE(wire_protocol(Protocol::openai_compatible).read_model_page("<html>"));
}

TEST(LlmApiKeys, MaskedEverywhereTheyAppear) {
  // In this example, a long key keeps its "sk-" prefix and last four characters, an 11-character
  // key is masked entirely, and an empty key stays empty. hide_api_key masks both occurrences in
  // the sample text.
  EXPECT_EQ(mask_api_key("sk-abcdefghijklmnop"), "sk-****mnop");
  EXPECT_EQ(mask_api_key("short-key01"), "****");
  EXPECT_EQ(mask_api_key(""), "");
  EXPECT_EQ(hide_api_key("bad key sk-abcdefghijklmnop; again sk-abcdefghijklmnop.", "sk-abcdefghijklmnop"),
            "bad key sk-****mnop; again sk-****mnop.");
  EXPECT_EQ(hide_api_key("nothing", ""), "nothing");
}

TEST(LlmText, BrokenUtf8IsRepairedAndNamesAreEncoded) {
  EXPECT_EQ(repair_utf8("ok 中文"), "ok 中文");
  // Each invalid byte, including each byte of a truncated sequence, becomes one U+FFFD replacement
  // character. An encoded surrogate and an overlong form are not valid UTF-8. percent_encode
  // leaves "~" as it is.
  EXPECT_EQ(repair_utf8("a\xff" "b\xe4\xb8"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(repair_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD") << "a surrogate";
  EXPECT_FALSE(is_valid_utf8("\xc0\xaf")) << "an overlong slash";
  EXPECT_EQ(percent_encode("a/b c:d~"), "a%2Fb%20c%3Ad~");
}

}  // namespace
}  // namespace quorvell::engine::llm
