/*
 * Picks the request builder for a provider's protocol from three function-local statics, each
 * built once, and trims base URLs before paths are appended.
 */
#include "llm/wire_protocol.hpp"

#include "llm/anthropic_protocol.hpp"
#include "llm/gemini_protocol.hpp"
#include "llm/openai_protocol.hpp"

namespace quorvell::engine::llm {

const WireProtocol& wire_protocol(Protocol protocol) {
  static const OpenAiProtocol openai;
  static const AnthropicProtocol anthropic;
  static const GeminiProtocol gemini;
  switch (protocol) {
    case Protocol::anthropic: return anthropic;
    case Protocol::gemini: return gemini;
    // This case and any value outside the enum fall through to the OpenAI form.
    case Protocol::openai_compatible: break;
  }
  return openai;
}

std::string base_without_slash(const std::string& base_url) {
  std::size_t end = base_url.find_last_not_of('/');
  return end == std::string::npos ? std::string() : base_url.substr(0, end + 1);
}

}  // namespace quorvell::engine::llm
