/*
 * Plays the bot service for tests. answer() reads one request per connection and sends /__fake/
 * paths to control(); any other request is recorded with its sequence number and headers, then
 * answered by reply_to(). Records, queued messages and the poll error code are changed under
 * mutex_, followed by notify_all on changed_. That one signal wakes both polls held in hold_poll()
 * and test threads blocked in wait_for(). The destructor sets closing_, so held polls return at
 * once.
 */
#include "fake_ilink_server.hpp"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

namespace quorvell::engine::testing {

namespace net = boost::asio;
namespace http = boost::beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

namespace {

// The real service answers an idle long poll after about 35 s.
constexpr auto kPollHold = 35s;

// Cuts the target at the first '?', e.g. "/ilink/bot/getupdates?x=1" becomes
// "/ilink/bot/getupdates"; a target without '?' comes back whole, because find gives npos.
std::string path_of(const std::string& target) { return target.substr(0, target.find('?')); }

}  // namespace

FakeIlinkServer::FakeIlinkServer() : server_([this](tcp::socket& socket) { answer(socket); }) {}

// Wakes every held poll with closing_ set; server_, the last member, is destroyed only after this
// body.
FakeIlinkServer::~FakeIlinkServer() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
}

std::string FakeIlinkServer::url() const { return "http://127.0.0.1:" + std::to_string(port()); }

void FakeIlinkServer::script_qr(std::vector<std::string> statuses) {
  std::lock_guard lock(mutex_);
  qr_statuses_.assign(statuses.begin(), statuses.end());
}

void FakeIlinkServer::queue_text(const std::string& from, const std::string& text, const std::string& context_token) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back({{"from_user_id", from},
                         {"to_user_id", kBotId},
                         {"message_type", 1},
                         {"context_token", context_token},
                         {"item_list", {{{"type", 1}, {"text_item", {{"text", text}}}}}}});
  }
  changed_.notify_all();
}

void FakeIlinkServer::fail_polls_with(int errcode) {
  {
    std::lock_guard lock(mutex_);
    poll_errcode_ = errcode;
  }
  changed_.notify_all();
}

std::optional<FakeIlinkServer::Received> FakeIlinkServer::wait_for(const std::function<bool(const Received&)>& match,
                                                                   std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  std::optional<Received> found;
  // The predicate is checked before the first wait and again on each notification, so a request
  // recorded before the call also counts; the first match in arrival order is returned.
  changed_.wait_for(lock, limit, [&] {
    for (const auto& request : received_) {
      if (match(request)) {
        found = request;
        return true;
      }
    }
    return false;
  });
  return found;
}

std::size_t FakeIlinkServer::request_count() {
  std::lock_guard lock(mutex_);
  return received_.size();
}

std::vector<FakeIlinkServer::Received> FakeIlinkServer::received(const std::string& path) {
  std::lock_guard lock(mutex_);
  std::vector<Received> matching;
  for (const auto& request : received_) {
    if (path_of(request.target) == path) matching.push_back(request);
  }
  return matching;
}

nlohmann::json FakeIlinkServer::hold_poll() {
  std::unique_lock lock(mutex_);
  // Returns early on shutdown, on a set error code or once a message is queued; otherwise, after
  // kPollHold, it answers an empty list.
  changed_.wait_for(lock, kPollHold, [this] { return closing_ || poll_errcode_ != 0 || !messages_.empty(); });
  if (poll_errcode_ != 0) return {{"ret", poll_errcode_}, {"errcode", poll_errcode_}, {"errmsg", "session timeout"}};
  nlohmann::json messages = nlohmann::json::array();
  // Drains all queued messages into one answer. The cursor advances only when something is
  // delivered, so empty polls repeat it: cursor-0 until the first delivery, then cursor-1.
  for (auto& message : messages_) messages.push_back(std::move(message));
  messages_.clear();
  if (!messages.empty()) ++cursor_;
  return {{"ret", 0}, {"msgs", messages}, {"get_updates_buf", "cursor-" + std::to_string(cursor_)}};
}

nlohmann::json FakeIlinkServer::reply_to(const Received& request) {
  const std::string path = path_of(request.target);
  if (path == "/ilink/bot/get_bot_qrcode") {
    return {{"qrcode", kQrCode}, {"qrcode_img_content", "https://liteapp.weixin.qq.com/q/fake?qrcode=qr-1"}};
  }
  if (path == "/ilink/bot/get_qrcode_status") {
    std::lock_guard lock(mutex_);
    const std::string status = qr_statuses_.front();
    // The front status is kept while it is the last one, so the final scripted status repeats:
    // [wait, scanned, confirmed] answers wait, scanned, confirmed, confirmed, and so on.
    if (qr_statuses_.size() > 1) qr_statuses_.pop_front();
    if (status != "confirmed") return {{"status", status}};
    return {{"status", status},
            {"bot_token", kBotToken},
            {"ilink_bot_id", kBotId},
            {"baseurl", url()},
            {"ilink_user_id", kUserId}};
  }
  if (path == "/ilink/bot/getupdates") return hold_poll();
  // Any other path gets a plain success.
  return {{"ret", 0}};
}

std::optional<std::pair<unsigned, nlohmann::json>> FakeIlinkServer::control(const std::string& method,
                                                                             const std::string& path,
                                                                             const nlohmann::json& body) {
  if (!path.starts_with("/__fake/")) return std::nullopt;
  const nlohmann::json done = {{"ok", true}};
  // Only a non-empty array is accepted; one non-text entry refuses the whole list with 400 and
  // leaves the current script as it was.
  if (path == "/__fake/qr" && method == "PUT" && body.is_array() && !body.empty()) {
    std::vector<std::string> statuses;
    for (const auto& status : body) {
      if (!status.is_string()) return std::pair{400u, nlohmann::json{{"error", "statuses are texts"}}};
      statuses.push_back(status.get<std::string>());
    }
    script_qr(std::move(statuses));
    return std::pair{200u, done};
  }
  if (path == "/__fake/message" && method == "POST" && body.is_object() && body.contains("text")) {
    // `from` falls back to kUserId when absent.
    queue_text(body.value("from", std::string(kUserId)), body.value("text", ""), body.value("context_token", ""));
    return std::pair{200u, done};
  }
  if (path == "/__fake/requests" && method == "GET") {
    nlohmann::json list = nlohmann::json::array();
    std::lock_guard lock(mutex_);
    for (const auto& request : received_) {
      list.push_back({{"method", request.method}, {"target", request.target}, {"body", request.body}});
    }
    return std::pair{200u, list};
  }
  return std::pair{404u, nlohmann::json{{"error", "no such control, or a body it cannot use"}}};
}

// One request per connection.
void FakeIlinkServer::answer(tcp::socket& socket) {
  boost::system::error_code ec;
  boost::beast::flat_buffer buffer;
  http::request<http::string_body> request;
  http::read(socket, buffer, request, ec);
  if (ec) return;
  auto body = nlohmann::json::parse(request.body(), nullptr, false);
  // No body, or none that is JSON: null, which can be listed again.
  if (body.is_discarded()) body = nullptr;
  Received received{0, std::string(request.method_string()), std::string(request.target()), {}, std::move(body)};
  http::response<http::string_body> response{http::status::ok, 11};
  // Control requests are answered but never recorded, so they take no sequence number and do not
  // show in request_count() or received().
  if (auto controlled = control(received.method, path_of(received.target), received.body)) {
    response.result(controlled->first);
    response.body() = controlled->second.dump();
  } else {
    // Headers are collected only for service requests; a repeated header name keeps its last
    // value.
    for (const auto& field : request) received.headers[std::string(field.name_string())] = std::string(field.value());
    {
      std::lock_guard lock(mutex_);
      received.sequence = received_.size();
      received_.push_back(received);
    }
    changed_.notify_all();
    // reply_to runs after the lock is released, because its branches take mutex_ themselves.
    response.body() = reply_to(received).dump();
  }
  response.set(http::field::content_type, "application/json");
  response.prepare_payload();
  http::write(socket, response, ec);
}

}  // namespace quorvell::engine::testing
