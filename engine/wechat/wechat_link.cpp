/*
 * Keeps the bot's stored account and drives its life: QR login, a background receive loop, pushes
 * and unlinking. mutex_ guards account_ and the set of QR codes handed out. update applies each
 * change to a copy and saves it under save_mutex_; only then does it swap the copy in and publish
 * "wechat.updated", so memory never holds an account the save rejected. A confirmed poll stops any
 * loop, stores the credentials and starts a new loop. That loop reads the account each round,
 * records the cursor and context tokens through update, and answers messages via WeChatCommands.
 * loop_mutex_, cancelled_ and rest_signal_ let stop_loop end the thread from any caller.
 */
#include "wechat/wechat_link.hpp"

#include "core/log.hpp"
#include "wechat/ilink_protocol.hpp"

namespace quorvell::engine::wechat {

namespace {

using namespace std::chrono_literals;

// A login poll waits this long for the service; a poll that ends sooner says "wait".
constexpr std::chrono::seconds kQrPollLimit{5};
// The service accepts a context token for a day after the user's message.
constexpr std::chrono::hours kContextTokenLife{24};
// Receive failures other than time-outs wait 5 s, then 10, 20 and so on, doubling up to 300 s. A
// successful poll resets the wait to 5 s.
constexpr std::chrono::seconds kFirstBackOff{5};
constexpr std::chrono::seconds kLongestBackOff{5min};
// Sent in place of the title and body when desensitized_push is on.
constexpr const char* kPrivacyLine = "Quorvell 有新提醒";

// Whole seconds since the calendar's epoch, the unit context_token_at is stored in.
std::int64_t seconds_of(Calendar::TimePoint when) {
  return std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
}

// A token received at second 1000 is fresh through second 87399 and stale from 87400, which is 24
// × 3600 later. A zero timestamp means no token was ever recorded.
bool has_fresh_context_token(const WeChatAccount& account, Calendar::TimePoint now) {
  return !account.context_token.empty() && account.context_token_at > 0 &&
         seconds_of(now) - account.context_token_at < std::chrono::seconds(kContextTokenLife).count();
}

// The status record reports empty strings as JSON null.
nlohmann::json text_or_null(const std::string& text) { return text.empty() ? nlohmann::json() : nlohmann::json(text); }

// has_context_token is true only while the account is connected, so an expired or unlinked account
// reports false even with a recent token. last_user_msg_at is the token time in the calendar's ISO
// form.
nlohmann::json status_of(const WeChatAccount& account, const Calendar& calendar) {
  const nlohmann::json last_message =
      account.context_token_at > 0
          ? nlohmann::json(calendar.iso(Calendar::TimePoint(std::chrono::seconds(account.context_token_at))))
          : nlohmann::json();
  return {{"status", account.status},
          {"has_context_token", account.status == "connected" && has_fresh_context_token(account, calendar.now())},
          {"enabled", account.enabled},
          {"desensitized_push", account.desensitized_push},
          {"last_error", text_or_null(account.last_error)},
          {"ilink_bot_id", text_or_null(account.bot_id)},
          {"last_user_msg_at", last_message}};
}

// A fresh account that keeps the user's two switches.
WeChatAccount unlinked(const WeChatAccount& account) {
  // Every other field takes its default, which resets the credentials, cursor, context token,
  // status and last error of the old account.
  WeChatAccount fresh;
  fresh.enabled = account.enabled;
  fresh.desensitized_push = account.desensitized_push;
  return fresh;
}

// Stored as last_error when the service reports the session expired, with the service's detail
// inside.
std::string expired_note(const std::string& detail) {
  return "微信 ClawBot 会话已过期，请重新扫码绑定（" + detail + "）";
}

}  // namespace

std::expected<std::unique_ptr<WeChatLink>, std::string> WeChatLink::open(WeChatPlaces places) {
  auto account = load_account(account_file(places.engine_home));
  // An unreadable account must not keep the engine from starting: the bot starts unlinked and
  // the next link replaces the file.
  if (!account) log_line("wechat: the account could not be read (" + account.error() + "); starting unlinked");
  return std::make_unique<WeChatLink>(std::move(places), account.value_or(WeChatAccount{}));
}

// file_ is computed from places_ after it is moved in; this works because places_ is declared
// before file_.
WeChatLink::WeChatLink(WeChatPlaces places, WeChatAccount account)
    : places_(std::move(places)), file_(account_file(places_.engine_home)), account_(std::move(account)) {}

// Joins the receive thread before the members it uses are destroyed.
WeChatLink::~WeChatLink() { stop(); }

void WeChatLink::start() {
  std::unique_lock lock(mutex_);
  // Only a connected account starts the loop. An unlinked or expired one waits for a confirmed
  // login, which starts the loop from poll.
  const bool linked = account_.status == "connected";
  lock.unlock();
  if (linked) start_loop();
}

void WeChatLink::stop() { stop_loop(); }

nlohmann::json WeChatLink::status() const {
  std::lock_guard lock(mutex_);
  return status_of(account_, places_.calendar);
}

std::string WeChatLink::login_base() const {
  std::string base = places_.login_base_url();
  // An empty setting falls back to the protocol's default base URL.
  return base.empty() ? kIlink.default_base_url : base;
}

std::expected<void, std::string> WeChatLink::update(const std::function<void(WeChatAccount&)>& change) {
  // Changes are saved one at a time, and readers are not held up by the disk meanwhile.
  std::lock_guard saving(save_mutex_);
  std::unique_lock lock(mutex_);
  // The change runs on a copy. A failed save therefore returns its error with account_ untouched
  // and nothing published.
  WeChatAccount changed = account_;
  lock.unlock();
  change(changed);
  if (auto saved = save_account(file_, changed); !saved) return saved;
  lock.lock();
  account_ = std::move(changed);
  // The status snapshot is taken under mutex_, but publishing happens after the lock is released.
  const nlohmann::json payload = status_of(account_, places_.calendar);
  lock.unlock();
  places_.publish("wechat.updated", payload);
  return {};
}

IlinkResult<LoginQr> WeChatLink::request_qr() {
  auto qr = request_login_qr({.base_url = login_base()});
  if (qr) {
    std::lock_guard lock(mutex_);
    // Only codes recorded here pass poll's check; a failed request records nothing.
    issued_qrcodes_.insert(qr->qrcode);
  }
  return qr;
}

// A read that times out means the user has not acted yet and answers "wait". An unreachable
// service is the only error returned. Every other ending, including a code not issued here,
// forgets the code, records the reason in last_error and answers "expired".
IlinkResult<std::string> WeChatLink::poll(const std::string& qrcode) {
  auto give_up = [this, &qrcode](const std::string& reason) -> IlinkResult<std::string> {
    {
      std::lock_guard lock(mutex_);
      issued_qrcodes_.erase(qrcode);
    }
    if (auto saved = update([&reason](WeChatAccount& account) { account.last_error = reason; }); !saved)
      log_line("wechat: " + saved.error());
    return std::string(kIlink.status_expired);
  };
  bool issued = false;
  {
    std::lock_guard lock(mutex_);
    issued = issued_qrcodes_.contains(qrcode);
  }
  if (!issued) return give_up("二维码不是本机生成的或已失效，请重新生成");
  const IlinkEndpoint endpoint{.base_url = login_base()};
  auto state = read_qr_state(endpoint, qrcode, kQrPollLimit);
  if (!state) {
    switch (state.error().kind) {
      case IlinkFailure::Kind::timed_out: return std::string(kIlink.status_waiting);
      case IlinkFailure::Kind::unreachable: return std::unexpected(state.error());
      default: return give_up("微信 iLink 拒绝了登录：" + state.error().detail);
    }
  }
  if (state->status == kIlink.status_waiting || state->status == kIlink.status_scanned) return state->status;
  if (state->status == kIlink.status_expired) return give_up("二维码已过期，请重新生成");
  if (state->status != kIlink.status_confirmed || state->bot_token.empty()) {
    return give_up("微信返回了无法完成的登录状态：" + (state->status.empty() ? "-" : state->status));
  }

  // Any running loop is stopped before the account is replaced and started again after it is
  // saved. A confirmed code also drops every other outstanding code.
  stop_loop();
  {
    std::lock_guard lock(mutex_);
    issued_qrcodes_.clear();
  }
  // A base URL returned with the confirmation replaces the login base for all later calls with
  // this account.
  const IlinkEndpoint linked{.base_url = state->base_url.empty() ? endpoint.base_url : state->base_url,
                             .bot_token = state->bot_token};
  // A failed announcement does not block the link; its detail is kept in last_error.
  auto announced = notify_presence(linked, true);
  auto stored = update([&](WeChatAccount& account) {
    // Starting from unlinked resets the previous cursor and context token, so after a re-link a
    // push waits for a new message from the user.
    account = unlinked(account);
    account.status = "connected";
    account.bot_token = linked.bot_token;
    account.bot_id = state->bot_id;
    account.base_url = linked.base_url;
    account.user_id = state->user_id;
    if (!announced) account.last_error = "notifystart: " + announced.error().detail;
  });
  // When saving fails, the loop is not restarted and the poll reports a refusal carrying the save
  // error.
  if (!stored) return std::unexpected(IlinkFailure{IlinkFailure::Kind::refused, stored.error()});
  start_loop();
  return std::string(kIlink.status_confirmed);
}

std::expected<void, std::string> WeChatLink::configure(std::optional<bool> enabled, std::optional<bool> desensitized_push) {
  return update([&](WeChatAccount& account) {
    // A missing option leaves that switch as it is.
    if (enabled) account.enabled = *enabled;
    if (desensitized_push) account.desensitized_push = *desensitized_push;
  });
}

std::expected<void, std::string> WeChatLink::disconnect() {
  // The loop stops first so it cannot record new updates while the credentials are removed.
  stop_loop();
  IlinkEndpoint endpoint;
  {
    std::lock_guard lock(mutex_);
    endpoint = {account_.base_url, account_.bot_token};
    issued_qrcodes_.clear();
  }
  // The credentials go whatever the service says: the user asked to be unlinked.
  if (!endpoint.bot_token.empty()) {
    if (auto said = notify_presence(endpoint, false); !said) log_line("wechat: notifystop failed: " + said.error().detail);
  }
  return update([](WeChatAccount& account) { account = unlinked(account); });
}

PushOutcome WeChatLink::push(const std::string& title, const std::string& body) {
  WeChatAccount account;
  {
    std::lock_guard lock(mutex_);
    account = account_;
  }
  // The checks run in order: expired, not connected, switched off, no fresh token. The first that
  // fails is the answer, and nothing is sent.
  if (account.status == "expired") {
    return {false, {"微信 ClawBot 会话已过期，请重新扫码，未发送", "The WeChat ClawBot link expired; scan the QR again. Not sent"}};
  }
  if (account.status != "connected") {
    return {false, {"微信 ClawBot 未连接，未发送", "WeChat ClawBot is not connected; not sent"}};
  }
  if (!account.enabled) return {false, {"微信主动推送已关闭，未发送", "WeChat push is switched off; not sent"}};
  if (!has_fresh_context_token(account, places_.calendar.now())) {
    return {false,
            {"24 小时内没有收到微信消息，请先在微信给 ClawBot 发一条消息（如 /help），未发送",
             "No WeChat message in the last 24 hours: send the bot a message (e.g. /help) first. Not sent"}};
  }
  const std::string link = places_.workbench_url();
  // Privacy on gives the generic line plus the link. Privacy off, with title "Pay rent", body
  // "Today" and link L, gives "Pay rent\nToday\nL"; an empty body or link adds no line.
  std::string text = account.desensitized_push ? std::string(kPrivacyLine) : title;
  if (!account.desensitized_push && !body.empty()) text += "\n" + body;
  if (!link.empty()) text += "\n" + link;
  // The push reuses the context token of the user's last message. An expired failure also marks
  // the account expired, so later pushes stop at the first check.
  auto sent = send_text({account.base_url, account.bot_token}, account.user_id, account.context_token, text);
  if (sent) return {true, {"已发送到微信", "Sent to WeChat"}};
  if (sent.error().kind == IlinkFailure::Kind::expired) {
    mark_expired(sent.error().detail);
    return {false, {"微信 ClawBot 会话已过期，请重新扫码，未发送", "The WeChat ClawBot link expired; scan the QR again. Not sent"}};
  }
  return {false, {"无法发送到微信：" + sent.error().detail, "Could not send to WeChat: " + sent.error().detail}};
}

void WeChatLink::mark_expired(const std::string& detail) {
  auto saved = update([&detail](WeChatAccount& account) {
    account.status = "expired";
    account.last_error = expired_note(detail);
  });
  if (!saved) log_line("wechat: " + saved.error());
}

void WeChatLink::start_loop() {
  std::lock_guard lock(loop_mutex_);
  // A loop that ended by itself (the link expired) is finished; join it before the next.
  if (loop_.joinable()) {
    cancelled_ = true;
    rest_signal_.notify_all();
    loop_.join();
  }
  cancelled_ = false;
  loop_ = std::thread([this] { receive_loop(); });
}

void WeChatLink::stop_loop() {
  std::lock_guard lock(loop_mutex_);
  if (!loop_.joinable()) return;
  {
    // cancelled_ is set under rest_mutex_, so a loop between its predicate check and its wait
    // cannot miss the notification.
    std::lock_guard rest(rest_mutex_);
    cancelled_ = true;
  }
  rest_signal_.notify_all();
  loop_.join();
}

bool WeChatLink::rest(std::chrono::seconds duration) {
  std::unique_lock lock(rest_mutex_);
  // wait_for returns the predicate's value, which is true when cancelled, so rest is true only
  // when the whole duration passed.
  return !rest_signal_.wait_for(lock, duration, [this] { return cancelled_.load(); });
}

void WeChatLink::receive_loop() {
  std::chrono::seconds back_off = kFirstBackOff;
  while (!cancelled_) {
    IlinkEndpoint endpoint;
    std::string cursor;
    {
      std::lock_guard lock(mutex_);
      // An account that is no longer connected, for example one a push marked expired, ends the
      // loop; the next start_loop joins the finished thread.
      if (account_.status != "connected") return;
      endpoint = {account_.base_url, account_.bot_token};
      cursor = account_.cursor;
    }
    // get_updates also receives cancelled_. The check right after it ends the loop on a stop
    // without using the result.
    auto updates = get_updates(endpoint, cursor, cancelled_);
    if (cancelled_) return;
    if (updates) {
      back_off = kFirstBackOff;
      take_updates(endpoint, *updates);
      continue;
    }
    switch (updates.error().kind) {
      case IlinkFailure::Kind::expired: mark_expired(updates.error().detail); return;
      // A long poll that ran out of time is an empty answer.
      case IlinkFailure::Kind::timed_out: continue;
      default:
        log_line("wechat: receiving failed (" + updates.error().detail + "); next try in " +
                 std::to_string(back_off.count()) + " s");
        if (!rest(back_off)) return;
        back_off = std::min(back_off * 2, std::chrono::duration_cast<std::chrono::seconds>(kLongestBackOff));
    }
  }
}

std::string WeChatLink::reply_language() const {
  ApiRequest request;
  request.path = "/api/v1/settings";
  auto settings = places_.local_api(std::move(request));
  // Any failed settings call, or any locale other than "en-US", gives zh-CN.
  return settings && settings->body.value("ui_locale", "") == "en-US" ? "en-US" : "zh-CN";
}

void WeChatLink::take_updates(const IlinkEndpoint& endpoint, const Updates& updates) {
  std::string user_id;
  std::string cursor;
  std::vector<const InboundMessage*> mine;
  {
    std::lock_guard lock(mutex_);
    user_id = account_.user_id;
    cursor = account_.cursor;
  }
  for (const auto& message : updates.messages) {
    // Only the user who linked the bot speaks to this engine.
    if (message.from_user && !user_id.empty() && message.from_user_id == user_id) mine.push_back(&message);
  }
  // Nothing is saved when none of the messages is the user's and the cursor did not move, so an
  // empty poll causes no save and no event.
  if (mine.empty() && (updates.cursor.empty() || updates.cursor == cursor)) return;
  auto saved = update([&](WeChatAccount& account) {
    if (!updates.cursor.empty()) account.cursor = updates.cursor;
    for (const auto* message : mine) {
      // Messages without a context token keep the stored one. The last message that has a token
      // wins, stamped with the time of this update.
      if (message->context_token.empty()) continue;
      account.context_token = message->context_token;
      account.context_token_at = seconds_of(places_.calendar.now());
    }
  });
  if (!saved) log_line("wechat: " + saved.error());
  // The account is saved before any reply, so the new cursor is kept even if a reply fails. The
  // language is read once for the whole batch.
  const std::string language = reply_language();
  for (const auto* message : mine) {
    const std::string reply = commands_.answer(message->text, places_.local_api, language);
    // Each reply goes back with its own message's context token; a message without a token gets no
    // reply.
    if (reply.empty() || message->context_token.empty()) continue;
    auto sent = send_text(endpoint, user_id, message->context_token, reply);
    if (!sent) log_line("wechat: a reply was not sent (" + sent.error().detail + ")");
  }
}

}  // namespace quorvell::engine::wechat
