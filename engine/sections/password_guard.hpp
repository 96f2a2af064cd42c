#pragma once

#include <string_view>

namespace quorvell::engine {

// True when `text` looks like it holds a secret in plain text: a password label ("password",
// "pwd", "secret", "密码", "口令", ...) followed by ":", "：" or "=" and a value; an address with
// a password in its user part ("https://user:pass@host"); or an API key of a known kind ("sk-",
// "ghp_", "AKIA", ...) with its long tail. Masked accounts ("a***@mail.com") and password manager
// references ("bitwarden://item/...") pass.
[[nodiscard]] bool looks_like_secret(std::string_view text);

}  // namespace quorvell::engine
