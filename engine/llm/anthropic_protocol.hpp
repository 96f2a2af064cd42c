#pragma once

#include "llm/wire_protocol.hpp"

namespace quorvell::engine::llm {

// `{base}/v1/messages` (`{base}/messages` when the base already ends in `/v1`) with
// `anthropic-version: 2023-06-01`, `max_tokens` always set and the temperature held to
// 0–1; reasoning in `thinking_delta`; the key in `x-api-key`. Models from `…/models`, paged.
class AnthropicProtocol final : public WireProtocol {
 public:
  static constexpr int kDefaultMaxTokens = 4096;

  [[nodiscard]] UpstreamRequest chat_request(const ProviderEndpoint& endpoint,
                                             const ChatRequest& request) const override;
  [[nodiscard]] std::unique_ptr<StreamDecoder> stream_decoder() const override;
  [[nodiscard]] UpstreamRequest model_list_request(const ProviderEndpoint& endpoint,
                                                   const std::string& page) const override;
  [[nodiscard]] std::expected<ModelPage, std::string> read_model_page(
      const std::string& body) const override;
};

}  // namespace quorvell::engine::llm
