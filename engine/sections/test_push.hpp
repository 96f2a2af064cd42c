#pragma once

#include <cstddef>
#include <functional>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// How many live-event sockets are open and authorised at the moment of asking.
using LiveClientCount = std::function<std::size_t()>;

// POST /api/v1/reminders/test-push: sends a message (`title`, `body`, `severity`; the standard
// test message for what is not sent) through every delivery channel and answers
// {"channels": {"desktop_ws": {detail}, "wechat": {detail}, "bark": {detail}}}, each detail
// saying what happened on that channel. The desktop channel is a "notification.dispatch" live
// event, Bark a push to the settings' `bark_url` (waiting for its answer); a channel that cannot
// deliver says why instead of failing the request.
void add_test_push_route(Router& router, Database& db, PublishEvent publish,
                         LiveClientCount live_clients);

}  // namespace quorvell::engine
