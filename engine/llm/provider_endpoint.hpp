#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace quorvell::engine::llm {

// The wire protocol a model provider speaks.
enum class Protocol { openai_compatible, anthropic, gemini };

// "openai_compatible", "anthropic" or "gemini".
[[nodiscard]] std::string_view protocol_name(Protocol protocol);
// The protocol with that name; none for any other text.
[[nodiscard]] std::optional<Protocol> protocol_from_name(std::string_view name);

// Where and how to reach one provider.
struct ProviderEndpoint {
  Protocol protocol = Protocol::openai_compatible;
  // http or https, without a trailing request path ("https://api.example.com/v1").
  std::string base_url;
  // Empty when the provider takes no key. Sent only in the protocol's key header.
  std::string api_key;
  // Optional request fields ("stream_options", "thinkingConfig") this server rejected before;
  // they are left out of every request. A call reports the set it ended with.
  std::set<std::string> dropped_fields;
};

}  // namespace quorvell::engine::llm
