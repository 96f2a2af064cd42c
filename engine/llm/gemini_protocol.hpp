#pragma once

#include "llm/wire_protocol.hpp"

namespace quorvell::engine::llm {

// `{base}/models/{model}:streamGenerateContent?alt=sse` with the model percent-encoded and
// `thinkingConfig.includeThoughts`; reasoning in parts marked `thought: true`; the key only in
// `x-goog-api-key`, never in the URL. Models: those offering `generateContent`, "models/"
// stripped, paged.
class GeminiProtocol final : public WireProtocol {
 public:
  [[nodiscard]] UpstreamRequest chat_request(const ProviderEndpoint& endpoint,
                                             const ChatRequest& request) const override;
  [[nodiscard]] std::unique_ptr<StreamDecoder> stream_decoder() const override;
  [[nodiscard]] std::vector<std::string> optional_fields() const override;
  [[nodiscard]] UpstreamRequest model_list_request(const ProviderEndpoint& endpoint,
                                                   const std::string& page) const override;
  [[nodiscard]] std::expected<ModelPage, std::string> read_model_page(
      const std::string& body) const override;
};

}  // namespace quorvell::engine::llm
