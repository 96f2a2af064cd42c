#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// A user-facing text in the two languages the engine answers in.
struct Localized {
  std::string zh;
  std::string en;

  // The English text when `accept_language` prefers English, otherwise the Chinese one.
  [[nodiscard]] const std::string& pick(std::string_view accept_language) const;
};

// True when the first language tag of an Accept-Language header is English.
[[nodiscard]] bool prefers_english(std::string_view accept_language);

}  // namespace quorvell::engine
