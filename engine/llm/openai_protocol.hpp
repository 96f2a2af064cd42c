#pragma once

#include "llm/wire_protocol.hpp"

namespace quorvell::engine::llm {

// `{base}/chat/completions` with `stream_options.include_usage`; reasoning in
// `delta.reasoning_content`, `delta.reasoning` or a leading `<think>…</think>`; the key as
// `Authorization: Bearer`, no such header without a key. Models from `{base}/models`.
class OpenAiProtocol final : public WireProtocol {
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
