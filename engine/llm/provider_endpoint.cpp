/*
 * Maps each Protocol to its stored name and back; protocol_from_name tries every enumerator, so
 * the two directions agree.
 */
#include "llm/provider_endpoint.hpp"

namespace quorvell::engine::llm {

std::string_view protocol_name(Protocol protocol) {
  switch (protocol) {
    case Protocol::anthropic: return "anthropic";
    case Protocol::gemini: return "gemini";
    // An out-of-range value also yields the OpenAI-compatible name.
    case Protocol::openai_compatible: break;
  }
  return "openai_compatible";
}

std::optional<Protocol> protocol_from_name(std::string_view name) {
  for (Protocol protocol : {Protocol::openai_compatible, Protocol::anthropic, Protocol::gemini}) {
    if (protocol_name(protocol) == name) return protocol;
  }
  return std::nullopt;
}

}  // namespace quorvell::engine::llm
