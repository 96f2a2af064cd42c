#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "llm/chat_request.hpp"
#include "llm/provider_endpoint.hpp"
#include "llm/stream_decoder.hpp"

namespace quorvell::engine::llm {

// One HTTP request to a provider. Headers are "Name: value" lines; the key travels only in
// one of them, never in the URL.
struct UpstreamRequest {
  bool post = true;
  std::string url;
  std::vector<std::string> headers;
  std::string body;
};

// One page of a model list: the ids on it and the token of the next page (empty at the end).
struct ModelPage {
  std::vector<std::string> models;
  std::string next_page;
};

// What differs between the protocols: request forms, the stream's events, model lists.
class WireProtocol {
 public:
  virtual ~WireProtocol() = default;
  // The streamed chat request, without the endpoint's dropped optional fields.
  [[nodiscard]] virtual UpstreamRequest chat_request(const ProviderEndpoint& endpoint,
                                                     const ChatRequest& request) const = 0;
  [[nodiscard]] virtual std::unique_ptr<StreamDecoder> stream_decoder() const = 0;
  // The optional request fields a server may reject by name.
  [[nodiscard]] virtual std::vector<std::string> optional_fields() const { return {}; }
  // The request for one page of the model list; `page` is empty for the first.
  [[nodiscard]] virtual UpstreamRequest model_list_request(const ProviderEndpoint& endpoint,
                                                           const std::string& page) const = 0;
  // The page read from the answer body; an error text when it is not the expected JSON.
  [[nodiscard]] virtual std::expected<ModelPage, std::string> read_model_page(
      const std::string& body) const = 0;
};

[[nodiscard]] const WireProtocol& wire_protocol(Protocol protocol);

// The base URL without trailing slashes, for appending a path.
[[nodiscard]] std::string base_without_slash(const std::string& base_url);

}  // namespace quorvell::engine::llm
