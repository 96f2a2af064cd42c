/*
 * Sends chat and model-list requests to a provider through the wire protocol its endpoint names,
 * and turns the replies into results a caller can show. stream_chat passes each request to
 * call_upstream with a StreamRelay as receiver. The relay runs body bytes through an SSE reader
 * and the protocol's decoder, whose text and reasoning deltas it both stores in the AttemptOutcome
 * and forwards to the observer. A 400 naming a still-sent optional field restarts the request
 * without it. Other endings are classified by failure_of and masked by presentable, while
 * list_models pages through the model list under one shared time and byte budget.
 */
#include "llm/model_transport.hpp"

#include <algorithm>

#include "core/utf8.hpp"
#include "llm/api_key_mask.hpp"
#include "llm/upstream_call.hpp"
#include "llm/wire_json.hpp"

namespace quorvell::engine::llm {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Body cap for one streamed chat answer; the too_large text in failure_of repeats this size.
constexpr std::size_t kStreamLimit = 4 * 1024 * 1024;
constexpr std::size_t kModelListLimit = 8 * 1024 * 1024;
// At most five model-list requests are made; ids on further pages are not fetched, and the ids
// gathered so far are returned.
constexpr int kModelListPages = 5;
constexpr std::size_t kErrorCharacters = 300;

// What a person may read of an upstream error: valid UTF-8, the key masked, 300 characters.
std::string presentable(const std::string& text, const std::string& key) {
  // UTF-8 is repaired before the key is masked, and masking runs before the cut, so the key is
  // searched for in the full text.
  return utf8_prefix(hide_api_key(repair_utf8(text), key), kErrorCharacters);
}

// Keys become header lines; a line break in one would add headers of its own.
bool fits_in_header(const std::string& key) {
  // Rejects bytes 0x00 to 0x1F and DEL; bytes from 0x80 up pass because of the unsigned cast.
  return std::ranges::none_of(key, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string seconds_text(milliseconds duration) {
  // Rounds up to whole seconds: 35000 ms gives "35 s", and 1500 ms gives (1500 + 999) / 1000 = 2,
  // so "2 s".
  return std::to_string((duration.count() + 999) / 1000) + " s";
}

ErrorClass error_class_for_status(long status) {
  if (status == 401) return ErrorClass::unauthorized;
  if (status == 403) return ErrorClass::forbidden;
  if (status == 429) return ErrorClass::rate_limited;
  // Any status from 500 up is a server error; the rest, such as 400 or 404, fall to client_error.
  if (status >= 500) return ErrorClass::server_error;
  return ErrorClass::client_error;
}

// The error for an answer that ended without a usable body, or none for a 2xx.
std::optional<std::pair<ErrorClass, std::string>> failure_of(const UpstreamAnswer& answer,
                                                             const AttemptLimits& limits,
                                                             bool token_seen) {
  // Transport endings are decided first, whatever status was read; only answered and stopped go on
  // to the status checks.
  switch (answer.end) {
    case UpstreamEnd::cancelled: return std::pair{ErrorClass::cancelled, std::string("cancelled")};
    case UpstreamEnd::waited_out:
      // token_seen picks the wording: after a token, the attempt timeout was hit by a silence
      // mid-stream; before one, by the wait for the first token.
      return std::pair{ErrorClass::timeout,
                       token_seen ? "the answer stalled for " + seconds_text(limits.attempt_timeout)
                                  : "no answer within " + seconds_text(limits.attempt_timeout)};
    case UpstreamEnd::too_long:
      return std::pair{ErrorClass::timeout,
                       "the answer took longer than " + seconds_text(limits.total_limit)};
    case UpstreamEnd::too_large:
      return std::pair{ErrorClass::malformed, std::string("the answer is larger than 4 MiB")};
    case UpstreamEnd::failed:
      // A connect timeout counts as timeout and a refused address as client_error. Other failures
      // are transport, with answer.failure passed on as the text.
      return std::pair{answer.timed_out_connecting ? ErrorClass::timeout
                       : answer.address_refused    ? ErrorClass::client_error
                                                   : ErrorClass::transport,
                       answer.failure};
    case UpstreamEnd::answered:
    case UpstreamEnd::stopped:
      break;
  }
  // 3xx is handled before the general non-2xx case so the message names the target rather than an
  // error body.
  if (answer.status >= 300 && answer.status < 400) {
    return std::pair{ErrorClass::client_error,
                     "the provider redirected to " +
                         (answer.redirect_to.empty() ? std::string("another address") : answer.redirect_to) +
                         "; redirects are not followed"};
  }
  if (answer.status < 200 || answer.status > 299) {
    return std::pair{error_class_for_status(answer.status),
                     "HTTP " + std::to_string(answer.status) + ": " + error_message_of(answer.error_body)};
  }
  return std::nullopt;
}

// The optional field a 400 answer names, when the endpoint still sends it.
std::optional<std::string> rejected_optional_field(const UpstreamAnswer& answer,
                                                   const ProviderEndpoint& endpoint) {
  // Only a completed 400 qualifies. Fields already dropped are skipped, so each field can cause at
  // most one retry.
  if (answer.end != UpstreamEnd::answered || answer.status != 400) return std::nullopt;
  for (const auto& field : wire_protocol(endpoint.protocol).optional_fields()) {
    if (endpoint.dropped_fields.contains(field)) continue;
    std::string snake;  // servers may name "thinkingConfig" as "thinking_config"
    // Each capital becomes an underscore plus its lowercase letter: "thinkingConfig" becomes
    // "thinking_config", and "stream_options" stays unchanged.
    for (char c : field) {
      if (c >= 'A' && c <= 'Z') {
        snake += '_';
        snake += static_cast<char>(c - 'A' + 'a');
      } else {
        snake += c;
      }
    }
    // A plain substring match on the error body, under either spelling.
    if (answer.error_body.find(field) != std::string::npos ||
        answer.error_body.find(snake) != std::string::npos) {
      return field;
    }
  }
  return std::nullopt;
}

// Reads the stream into the outcome and relays its deltas to the observer.
class StreamRelay final : public UpstreamReceiver, public DeltaSink {
 public:
  StreamRelay(const WireProtocol& protocol, StreamObserver& observer, AttemptOutcome& outcome,
              Clock::time_point started)
      : decoder_(protocol.stream_decoder()), observer_(observer), outcome_(outcome), started_(started) {}

  // Events are decoded as soon as the reader completes them. A false return means the decoder
  // failed; that failure is stored and returned first by finish().
  bool on_body(std::string_view bytes) override {
    reader_.feed(bytes);
    while (auto event = reader_.next()) {
      if (!take(*event)) return false;
    }
    return true;
  }

  // failure_of reads this to word a timeout as a stall or as no answer.
  bool token_seen() const override { return outcome_.first_token_after.has_value(); }

  void reasoning(std::string_view delta) override {
    first_token();
    outcome_.reasoning.append(delta);
    observer_.on_reasoning(delta);
  }

  void text(std::string_view delta) override {
    first_token();
    outcome_.text.append(delta);
    observer_.on_text(delta);
  }

  // After the whole body: the failure of a stream that was broken, cut off or not a stream.
  std::optional<StreamFailure> finish() {
    // A failure met while streaming wins over anything found at the end.
    if (failure_) return failure_;
    // The reader may still hold a last event that no blank line closed; it is decoded before the
    // decoder itself is finished.
    if (auto event = reader_.finish(); event && !take(*event)) return failure_;
    decoder_->finish(*this);
    // Usage and finish reason are copied even when the checks below then report a failure.
    outcome_.usage = decoder_->usage();
    outcome_.finish_reason = decoder_->finish_reason();
    // Not a single event was parsed, so the body was not an SSE stream.
    if (events_ == 0) return StreamFailure{ErrorClass::malformed, "the provider's answer is not an event stream"};
    // A stream the decoder does not consider complete counts as cut off.
    if (!decoder_->complete()) {
      return StreamFailure{ErrorClass::transport, "the answer was cut off before its end"};
    }
    return std::nullopt;
  }

  const std::optional<StreamFailure>& failure() const { return failure_; }

 private:
  bool take(SseEvent& event) {
    // Counted before decoding, so an event the decoder rejects still shows that the body was a
    // stream.
    ++events_;
    // Decoders only see valid UTF-8; invalid bytes are repaired rather than failing the event.
    if (!is_valid_utf8(event.data)) event.data = repair_utf8(event.data);
    auto read = decoder_->read(event, *this);
    if (!read) failure_ = read.error();
    return read.has_value();
  }

  void first_token() {
    // Only the first delta sets the time and notifies the observer.
    if (outcome_.first_token_after) return;
    // Measured from the start of stream_chat, so time spent on a rejected attempt before a retry
    // is included.
    outcome_.first_token_after = std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
    observer_.on_first_token();
  }

  SseReader reader_;
  std::unique_ptr<StreamDecoder> decoder_;
  StreamObserver& observer_;
  AttemptOutcome& outcome_;
  Clock::time_point started_;
  std::optional<StreamFailure> failure_;
  std::size_t events_ = 0;
};

// Error texts set here pass through presentable: repaired, key masked, at most 300 characters.
void fail(AttemptOutcome& outcome, ErrorClass error_class, const std::string& text,
          const std::string& key) {
  outcome.error_class = error_class;
  outcome.error = presentable(text, key);
}

}  // namespace

AttemptOutcome stream_chat(const ProviderEndpoint& endpoint, const ChatRequest& request,
                           StreamObserver& observer, const AttemptLimits& limits,
                           std::stop_token cancel) {
  const auto started = Clock::now();
  AttemptOutcome outcome;
  // Seeded with the endpoint's set so the caller gets it back even when the attempt fails before
  // any request.
  outcome.dropped_fields = endpoint.dropped_fields;
  // Checked before any request, so a key with a line break never reaches a header.
  if (!fits_in_header(endpoint.api_key)) {
    fail(outcome, ErrorClass::client_error, "the API key holds control characters", endpoint.api_key);
    return outcome;
  }
  const WireProtocol& protocol = wire_protocol(endpoint.protocol);
  // A copy whose dropped_fields grows across retries; the caller's endpoint stays as passed.
  ProviderEndpoint current = endpoint;
  while (true) {
    // A fresh relay for each request, since each attempt needs its own SSE reader and decoder
    // state; the outcome is shared.
    StreamRelay relay(protocol, observer, outcome, started);
    const auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    // wait is the per-attempt timeout, while total shrinks by the time already spent, so retries
    // share one overall limit.
    UpstreamAnswer answer = call_upstream(
        protocol.chat_request(current, request), relay,
        {.wait = limits.attempt_timeout, .total = limits.total_limit - spent, .body_bytes = kStreamLimit},
        cancel);
    outcome.http_status = answer.status;
    // The rejected field is dropped for the next request, and the outcome reports the grown set.
    if (auto field = rejected_optional_field(answer, current)) {
      current.dropped_fields.insert(*field);
      outcome.dropped_fields = current.dropped_fields;
      continue;  // at most once per field, and there are at most one or two
    }
    // Transport and status failures come first; only a 2xx answer is judged as a stream.
    if (auto failure = failure_of(answer, limits, relay.token_seen())) {
      fail(outcome, failure->first, failure->second, endpoint.api_key);
    } else if (auto broken = relay.finish()) {
      fail(outcome, broken->error_class, broken->message, endpoint.api_key);
    }
    return outcome;
  }
}

namespace {

// Collects a whole answer body.
class BodyCollector final : public UpstreamReceiver {
 public:
  bool on_body(std::string_view bytes) override {
    body.append(bytes);
    return true;
  }
  std::string body;
};

}  // namespace

std::expected<std::vector<std::string>, std::string> list_models(const ProviderEndpoint& endpoint,
                                                                 milliseconds time_limit,
                                                                 std::stop_token cancel) {
  const auto started = Clock::now();
  if (!fits_in_header(endpoint.api_key)) {
    return std::unexpected(std::string("the API key holds control characters"));
  }
  const WireProtocol& protocol = wire_protocol(endpoint.protocol);
  // Used only for the timeout wording in failure_of.
  const AttemptLimits limits{.attempt_timeout = time_limit, .total_limit = time_limit};
  std::vector<std::string> models;
  // One byte budget for all pages: each page is requested with what the earlier pages left of it.
  std::size_t budget = kModelListLimit;
  // Empty for the first request; afterwards it holds the previous page's next_page token.
  std::string page;
  for (int pages = 0; pages < kModelListPages; ++pages) {
    BodyCollector collector;
    const auto spent = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
    // Both wait and total get what is left of time_limit, so all pages together share it.
    UpstreamAnswer answer = call_upstream(
        protocol.model_list_request(endpoint, page), collector,
        {.wait = time_limit - spent, .total = time_limit - spent, .body_bytes = budget}, cancel);
    // Checked before failure_of, whose too_large text names the chat limit.
    if (answer.end == UpstreamEnd::too_large) {
      return std::unexpected(std::string("the model list is larger than 8 MiB"));
    }
    if (auto failure = failure_of(answer, limits, false)) {
      return std::unexpected(presentable(failure->second, endpoint.api_key));
    }
    budget -= collector.body.size();
    auto read = protocol.read_model_page(repair_utf8(collector.body));
    if (!read) return std::unexpected(read.error());
    models.insert(models.end(), read->models.begin(), read->models.end());
    // An empty next_page ends paging.
    if (read->next_page.empty()) break;
    page = read->next_page;
  }
  // Sorting first lets std::unique drop ids repeated across pages: {"b","a","b"} becomes
  // {"a","b"}.
  std::ranges::sort(models);
  models.erase(std::unique(models.begin(), models.end()), models.end());
  return models;
}

}  // namespace quorvell::engine::llm
