#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/router.hpp"
#include "web/static_files.hpp"
#include "web/url.hpp"

namespace quorvell::engine {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// Largest body of a JSON request, and of a multipart upload.
inline constexpr std::uint64_t kJsonBodyLimit = 2u << 20;
inline constexpr std::uint64_t kUploadBodyLimit = 64u << 20;

// The body limit for a request with this Content-Type.
[[nodiscard]] std::uint64_t body_limit_for(std::string_view content_type);

// A response, or, when `events` is set, the head of an event stream that `events` produces
// (the socket then leaves the request-and-answer loop).
struct HttpAnswer {
  HttpResponse response;
  EventProducer events = nullptr;
};

// Turns one HTTP request into its response: CORS preflight, the token check for /api/
// (all but health), the API routes, and the page's files for everything else. Never throws.
class HttpHandler {
 public:
  HttpHandler(const Router& router, std::string token, StaticFiles files)
      : router_(router), token_(std::move(token)), files_(std::move(files)) {}

  [[nodiscard]] HttpAnswer handle(const HttpRequest& request) const;

  // Where handle() may run for this request: quick when it answers without waiting on the
  // disk or another service (preflights, page files, malformed targets, quick routes), so that
  // it may run on the connection's event loop; else the pace of its route.
  [[nodiscard]] Pace pace_of(const HttpRequest& request) const;

  // True when the request carries the token as "Authorization: Bearer" or `token` parameter.
  [[nodiscard]] bool token_accepted(const HttpRequest& request, const Target& target) const;

 private:
  [[nodiscard]] HttpAnswer handle_api(const HttpRequest& request, Target target) const;
  [[nodiscard]] HttpResponse handle_page(const HttpRequest& request, const Target& target) const;

  const Router& router_;
  std::string token_;
  StaticFiles files_;
};

// A JSON error response {"detail": ...} in the language the request prefers.
[[nodiscard]] HttpResponse error_response(const HttpRequest& request, unsigned status,
                                          const Localized& message);

}  // namespace quorvell::engine
