#pragma once

#include <expected>
#include <string>

#include "api/api_types.hpp"
#include "llm/model_gateway.hpp"
#include "net/http_get.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// The longest address the clipper takes, in characters.
inline constexpr std::size_t kClipAddressCharacters = 2048;

// A clipped article's note.
struct ClippedNote {
  std::string rel_path;
  std::string doc_id;
  std::string title;
  // "model" or "local_rules".
  std::string summary_by;
};

// Turns a web page into a note in `<prefix>/Clippings/`: fetches it, reads its character set,
// takes out the article, summarises it and writes "<date> <title>.md" through the vault writer.
// Safe to use from several threads; each clip waits on the network and a model, so never on an
// event loop.
class Clipper {
 public:
  Clipper(VaultWriter& vault, llm::ModelGateway& gateway, FetchLimits limits = {})
      : vault_(vault), gateway_(gateway), limits_(limits) {}

  // Clips `url` (blanks around it ignored), the summary and headings in English when `english`.
  // Errors: 400 an address that is empty, not http(s), carries credentials or is over
  // kClipAddressCharacters; 409 no vault (nothing fetched) or a vault that cannot be written;
  // 413 a page over the size limit; 415 neither HTML nor text; 422 no readable text; 502 the
  // host, connection, TLS, status or a redirect failed; 504 out of time. Nothing is written
  // unless the whole note is.
  [[nodiscard]] std::expected<ClippedNote, ApiError> clip(const std::string& url, bool english);

 private:
  VaultWriter& vault_;
  llm::ModelGateway& gateway_;
  FetchLimits limits_;
};

}  // namespace quorvell::engine
