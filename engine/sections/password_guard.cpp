#include "sections/password_guard.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quorvell::engine {

namespace {

constexpr std::array<std::string_view, 11> kAsciiLabels = {
    "password", "passwd", "passwort", "passcode", "passphrase", "pwd",
    "pass",     "secret", "apikey",   "api_key",  "api-key"};
constexpr std::array<std::string_view, 5> kCjkLabels = {"密码", "密碼", "口令", "密钥", "密鑰"};
constexpr std::string_view kFullWidthColon = "：";

// A key kind: its prefix, the characters of its tail and the shortest tail real keys have.
struct KeyKind {
  std::string_view prefix;
  std::string_view tail_punctuation;
  bool upper_and_digits_only;
  std::size_t min_tail;
};
constexpr std::array<KeyKind, 12> kKeyKinds = {{
    {"sk-", "_-", false, 20},
    {"ghp_", "", false, 30},
    {"gho_", "", false, 30},
    {"ghu_", "", false, 30},
    {"ghs_", "", false, 30},
    {"ghr_", "", false, 30},
    {"github_pat_", "_", false, 30},
    {"glpat-", "_-", false, 20},
    {"xoxb-", "-", false, 20},
    {"xoxp-", "-", false, 20},
    {"AKIA", "", true, 16},
    {"AIza", "_-", false, 30},
}};

bool is_word_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Whether a separator and a value follow `text` from `at`.
bool separator_and_value_at(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at < text.size() && (text[at] == ':' || text[at] == '=')) {
    ++at;
  } else if (text.substr(at).starts_with(kFullWidthColon)) {
    at += kFullWidthColon.size();
  } else {
    return false;
  }
  while (at < text.size() && is_blank(text[at])) ++at;
  return at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]));
}

// Each place `label` starts in `text`, at a word start when `whole_word`.
template <typename Visit>
bool any_label(std::string_view text, std::string_view label, bool whole_word, Visit found) {
  for (auto at = text.find(label); at != std::string_view::npos; at = text.find(label, at + 1)) {
    if (whole_word && at > 0 && is_word_character(text[at - 1])) continue;
    if (found(at + label.size())) return true;
  }
  return false;
}

bool labelled_secret(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto value_follows = [&lower](std::size_t after) { return separator_and_value_at(lower, after); };
  for (auto label : kAsciiLabels) {
    if (any_label(lower, label, true, value_follows)) return true;
  }
  for (auto label : kCjkLabels) {
    if (any_label(lower, label, false, value_follows)) return true;
  }
  return false;
}

// "scheme://user:password@host": a password in the user part of an address.
bool address_with_password(std::string_view text) {
  for (auto at = text.find("://"); at != std::string_view::npos; at = text.find("://", at + 1)) {
    const auto start = at + 3;
    const auto end = text.find_first_of("/?# \t\r\n", start);
    const auto authority = text.substr(start, end == std::string_view::npos ? end : end - start);
    const auto user_end = authority.rfind('@');
    if (user_end == std::string_view::npos) continue;
    const auto colon = authority.substr(0, user_end).find(':');
    if (colon != std::string_view::npos && colon + 1 < user_end) return true;
  }
  return false;
}

bool in_tail(const KeyKind& kind, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (kind.upper_and_digits_only) return std::isupper(byte) != 0 || std::isdigit(byte) != 0;
  return std::isalnum(byte) != 0 || kind.tail_punctuation.find(c) != std::string_view::npos;
}

bool known_api_key(std::string_view text) {
  for (const auto& kind : kKeyKinds) {
    auto long_tail = [&](std::size_t after) {
      std::size_t length = 0;
      while (after + length < text.size() && in_tail(kind, text[after + length])) ++length;
      return length >= kind.min_tail;
    };
    if (any_label(text, kind.prefix, true, long_tail)) return true;
  }
  return false;
}

}  // namespace

bool looks_like_secret(std::string_view text) {
  return labelled_secret(text) || address_with_password(text) || known_api_key(text);
}

}  // namespace quorvell::engine
