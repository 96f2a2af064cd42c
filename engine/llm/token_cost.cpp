#include "llm/token_cost.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvell::engine::llm {

namespace {

// The code point starting at text[i] and its length in bytes; invalid bytes count as one.
std::pair<char32_t, std::size_t> decode_at(std::string_view text, std::size_t i) {
  auto byte = static_cast<unsigned char>(text[i]);
  std::size_t length = byte < 0x80 ? 1 : byte >> 5 == 0x6 ? 2 : byte >> 4 == 0xe ? 3 : byte >> 3 == 0x1e ? 4 : 1;
  if (i + length > text.size()) return {byte, 1};
  char32_t code = length == 1 ? char32_t{byte} : static_cast<char32_t>(byte & (0x7fu >> length));
  for (std::size_t k = 1; k < length; ++k) {
    code = (code << 6) | static_cast<char32_t>(static_cast<unsigned char>(text[i + k]) & 0x3fu);
  }
  return {code, length};
}

bool is_cjk(char32_t c) {
  return (c >= 0x3000 && c <= 0x30ff) ||   // CJK punctuation, kana
         (c >= 0x3400 && c <= 0x4dbf) ||   // extension A
         (c >= 0x4e00 && c <= 0x9fff) ||   // unified ideographs
         (c >= 0xac00 && c <= 0xd7af) ||   // hangul
         (c >= 0xf900 && c <= 0xfaff) ||   // compatibility ideographs
         (c >= 0xff00 && c <= 0xffef) ||   // full-width forms
         (c >= 0x20000 && c <= 0x2fa1f);   // supplementary ideographs
}

// US dollars per million tokens, input and output, of a model family (an id prefix).
struct Price {
  std::string_view family;
  double input;
  double output;
};

// Reference list prices of the vendors' model families as of kReferencePricesAsOf. Longer
// prefixes are listed before the shorter ones they extend.
constexpr std::array kPrices = {
    Price{"deepseek-reasoner", 0.55, 2.19}, Price{"deepseek-r1", 0.55, 2.19},
    Price{"deepseek", 0.27, 1.10},
    Price{"glm-4-flash", 0.0, 0.0},         Price{"glm", 0.70, 0.70},
    Price{"qwen-turbo", 0.05, 0.20},        Price{"qwen-max", 1.60, 6.40},
    Price{"qwen3-235b", 0.70, 2.80},        Price{"qwen", 0.40, 1.20},
    Price{"gpt-4o-mini", 0.15, 0.60},       Price{"gpt-4o", 2.50, 10.00},
    Price{"gpt-4.1-mini", 0.40, 1.60},      Price{"gpt-4.1", 2.00, 8.00},
    Price{"gpt-5-mini", 0.25, 2.00},        Price{"gpt-5", 1.25, 10.00},
    Price{"gpt-6", 1.25, 10.00},            Price{"o3", 2.00, 8.00},
    Price{"claude-opus", 15.00, 75.00},     Price{"claude-sonnet", 3.00, 15.00},
    Price{"claude-haiku", 0.80, 4.00},
    Price{"gemini-2.5-flash", 0.30, 2.50},  Price{"gemini-2.5-pro", 1.25, 10.00},
    Price{"gemini", 1.25, 10.00},
};

std::string lower(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The host of an http(s) URL, lower-cased, without port or brackets.
std::string host_of(const std::string& url) {
  std::string rest = lower(url);
  auto scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (!rest.empty() && rest.front() == '[') return rest.substr(1, rest.find(']') - 1);
  return rest.substr(0, rest.find(':'));
}

bool is_loopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.") || host == "0.0.0.0";
}

}  // namespace

std::int64_t estimate_tokens(std::string_view text) {
  std::int64_t cjk = 0;
  std::int64_t other = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto [code, length] = decode_at(text, i);
    (is_cjk(code) ? cjk : other) += 1;
    i += length;
  }
  return cjk + (other + 3) / 4;
}

double estimated_cost_usd(const std::string& base_url, const std::string& model,
                          std::int64_t prompt_tokens, std::int64_t completion_tokens) {
  if (is_loopback(host_of(base_url))) return 0;
  std::string id = lower(model);
  if (auto slash = id.rfind('/'); slash != std::string::npos) id = id.substr(slash + 1);
  for (const auto& price : kPrices) {
    if (id.starts_with(price.family)) {
      return (static_cast<double>(prompt_tokens) * price.input +
              static_cast<double>(completion_tokens) * price.output) / 1e6;
    }
  }
  return 0;
}

}  // namespace quorvell::engine::llm
