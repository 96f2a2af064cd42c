#pragma once

#include <cstddef>
#include <functional>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// How many live-event sockets are open and authorised at the moment of asking.
using LiveClientCount = std::function<std::size_t()>;

// Pushes a title and body to the messaging bot's user and says what happened.
using WeChatPush = std::function<Localized(const std::string& title, const std::string& body)>;

// POST /api/v1/reminders/test-push: sends a message (`title`, `body`, `severity`; the standard
// test message for what is not sent) through every delivery channel and answers
// {"channels": {"desktop_ws": {detail}, "wechat": {detail}, "bark": {detail}}}, each detail
// saying what happened on that channel. The desktop channel is a "notification.dispatch" live
// event, WeChat a message to the linked user and Bark a push to the settings' `bark_url` (both
// waiting for the service's answer); a channel that cannot deliver says why instead of failing
// the request.
void add_test_push_route(Router& router, Database& db, PublishEvent publish,
                         LiveClientCount live_clients, WeChatPush wechat);

}  // namespace quorvell::engine
