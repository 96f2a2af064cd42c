#pragma once

#include <chrono>
#include <expected>
#include <stop_token>
#include <string>
#include <vector>

#include "llm/attempt_outcome.hpp"
#include "llm/chat_request.hpp"
#include "llm/provider_endpoint.hpp"
#include "llm/stream_observer.hpp"

namespace quorvell::engine::llm {

struct AttemptLimits {
  // Bounds the wait for the first token and every silence after it, not the whole answer.
  std::chrono::milliseconds attempt_timeout{std::chrono::seconds(35)};
  // Bounds the whole attempt, streaming included.
  std::chrono::milliseconds total_limit{std::chrono::minutes(5)};
};

// Sends one streamed chat request and relays the answer to `observer` while it arrives.
// A 400 naming an optional field the endpoint has not dropped yet drops it and sends the
// request once more. Stopping `cancel` closes the upstream connection at once and ends the
// attempt as cancelled. Never throws; every failure is in the outcome.
[[nodiscard]] AttemptOutcome stream_chat(const ProviderEndpoint& endpoint, const ChatRequest& request,
                                         StreamObserver& observer, const AttemptLimits& limits,
                                         std::stop_token cancel = {});

// The model ids the endpoint offers, deduplicated and sorted, read within `time_limit`.
// An error text (masked, at most 300 characters) when the list could not be read.
[[nodiscard]] std::expected<std::vector<std::string>, std::string> list_models(
    const ProviderEndpoint& endpoint, std::chrono::milliseconds time_limit,
    std::stop_token cancel = {});

}  // namespace quorvell::engine::llm
