/*
 * Shared plumbing for toolbox calls to outside services. service_base reads a base address from
 * the settings and normalises it. Callers append their path and query, and fetch_service_json GETs
 * the result under fixed limits, turning each failure into a bilingual API error.
 */
#include "sections/toolbox_fetch.hpp"

#include "net/http_get.hpp"
#include "sections/settings.hpp"

namespace quorvell::engine {

namespace {

using namespace std::chrono_literals;

// 256u << 10 is 262,144 bytes (256 KiB); connecting and the whole request are each held to 8
// seconds.
const FetchLimits kToolboxLimits{
    .redirects = 3, .connect = 8s, .total = 8s, .body_bytes = 256u << 10};

ApiError service_failed(const std::string& service) {
  return {502,
          {service + " 的回答无法使用，请稍后再试。",
           service + " gave no usable answer; try again later."}};
}

}  // namespace

std::expected<std::string, ApiError> service_base(Database& db, const std::string& field,
                                                  const std::string& service) {
  auto settings = load_settings(db);
  // A settings load failure becomes an internal error, not the 503 "not configured" answer.
  if (!settings) return std::unexpected(internal_error(settings.error()));
  std::string base = settings->value(field, "");
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) {
    return std::unexpected(
        ApiError{503,
                 {service + " 未配置（设置中 " + field + " 为空）。",
                  service + " is not configured (" + field + " is empty in the settings)."}});
  }
  return base;
}

std::expected<nlohmann::json, ApiError> fetch_service_json(const std::string& url,
                                                           const std::string& service) {
  auto page = http_get(url, kToolboxLimits);
  if (!page) {
    // Only a timeout becomes a 504; every other fetch failure is a 502 naming the service.
    if (page.error().kind == FetchError::Kind::timed_out) {
      return std::unexpected(
          ApiError{504, {service + " 响应超时。", service + " did not answer in time."}});
    }
    return std::unexpected(service_failed(service));
  }
  auto answer = nlohmann::json::parse(page->body, nullptr, false);
  // The body is parsed without exceptions; invalid JSON, and valid JSON that is not an object,
  // both become a 502.
  if (answer.is_discarded() || !answer.is_object()) return std::unexpected(service_failed(service));
  return answer;
}

}  // namespace quorvell::engine
