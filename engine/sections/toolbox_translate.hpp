#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "llm/model_gateway.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The language of `text` for a source of "auto": Hangul "ko", kana "ja", Han "zh-CN", German
// letters "de", French letters "fr", else "en".
[[nodiscard]] std::string detected_language(const std::string& text);

// `text` cut into pieces of at most `max_bytes` bytes, at sentence ends where it can be and
// never inside a character; joined they give `text` back.
[[nodiscard]] std::vector<std::string> translation_pieces(const std::string& text,
                                                          std::size_t max_bytes);

// `text` with HTML character references (&amp; &#39; &#x4e2d; ...) decoded.
[[nodiscard]] std::string decoded_character_references(const std::string& text);

// POST toolbox/translate {text, source_lang, target_lang}: the route "toolbox_translate"
// first ({translated_text, engine "llm", model}); else the free service in MyMemory's format at
// the `free_translate_api_base` setting ({..., engine "free", model null}), in pieces of at most
// 500 bytes, at most 10 calls. 400 for bad fields, 503 when the free service is not configured
// or its quota is gone, 502/504 when it fails.
[[nodiscard]] ApiResult translate(Database& db, llm::ModelGateway& gateway,
                                  const ApiRequest& request);

}  // namespace quorvell::engine
