/*
 * Pushes a notification to Bark by POSTing JSON with title, body and an interruption level, then
 * turns the outcome into a bilingual sentence. The URL's scheme is checked before anything is
 * sent. A failed connection, the HTTP status and Bark's own `code` in the reply are all folded
 * into one BarkOutcome.
 */
#include "sections/bark.hpp"

#include <cctype>
#include <nlohmann/json.hpp>

#include "api/api_types.hpp"
#include "core/utf8.hpp"
#include "net/http_post.hpp"

namespace quorvell::engine {

namespace {

// Bark's reason is cut to this many characters by utf8_prefix before it goes into the sentence.
constexpr std::size_t kReasonLength = 200;

bool has_web_scheme(const std::string& url) {
  const auto end = url.find("://");
  if (end == std::string::npos) return false;
  std::string scheme = url.substr(0, end);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "http" || scheme == "https";
}

// Any other severity, "normal" included, maps to "active".
std::string interruption_level(const std::string& severity) {
  if (severity == "critical") return "timeSensitive";
  if (severity == "silent") return "passive";
  return "active";
}

// Bark answers {"code": 200, "message": "success"}; its `code` can refuse what HTTP accepted.
BarkOutcome read_answer(const HttpPostAnswer& answer) {
  // Parsing without exceptions yields a discarded value on bad JSON; that is not an object, so
  // `code` stays equal to the HTTP status.
  auto json = nlohmann::json::parse(answer.body, nullptr, false);
  long code = answer.status;
  std::string reason;
  if (json.is_object()) {
    if (auto found = json.find("code"); found != json.end() && found->is_number_integer()) {
      code = *found;
    }
    if (auto found = json.find("message"); found != json.end() && found->is_string()) {
      reason = *found;
    }
  }
  // Both must be 2xx: HTTP 200 with a body code of 400 counts as refused.
  if (answer.status >= 200 && answer.status < 300 && code >= 200 && code < 300) {
    return {true, {"已发送到 Bark", "Sent to Bark"}};
  }
  // Appended piece by piece: GCC 12 misreports "text" + std::string under -O3 as an
  // overlapping memcpy (-Wrestrict, GCC bug 105329).
  std::string status = "HTTP ";
  status.append(std::to_string(answer.status));
  // For example, HTTP 200 with code 400 and message "bad key" gives "HTTP 200, code 400 bad key";
  // the code part appears only when it differs from the status.
  if (code != answer.status) status.append(", code ").append(std::to_string(code));
  if (!reason.empty()) status.append(" ").append(utf8_prefix(reason, kReasonLength));
  return {false, {"Bark 拒绝了推送：" + status, "Bark refused the push: " + status}};
}

}  // namespace

BarkOutcome send_bark(const std::string& bark_url, const BarkMessage& message,
                    std::chrono::milliseconds time_limit) {
  // Refused before any network call.
  if (!has_web_scheme(bark_url)) {
    return {false,
            {"Bark 推送地址不是 http 或 https 地址，未发送",
             "The Bark push URL is not an http or https address; not sent"}};
  }
  const std::string json = json_text({{"title", message.title},
                                      {"body", message.body},
                                      {"level", interruption_level(message.severity)}});
  auto answer = post_json(bark_url, json, time_limit);
  // A transport failure means Bark was not reached, as opposed to refused.
  if (!answer) {
    return {false, {"无法连接 Bark：" + answer.error(), "Could not reach Bark: " + answer.error()}};
  }
  return read_answer(*answer);
}

}  // namespace quorvell::engine
