/*
 * Tests the command dispatcher by running requests through a headless application. dispatch_all
 * installs the dispatcher as the invoke handler, fires each request at the backend and drives the
 * loop until the last reply arrives, so every test sees the replies in request order. The tests
 * cover the eleven-name command table and its exact-name lookup, and argument checks that refuse a
 * request before its body runs. They also cover typed arguments taken by their exact key, how body
 * results and errors become replies, and which thread runs Sync and Async bodies.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "commands/command_table.h"
#include "headless_app.h"

namespace quorvell::commands {
namespace {

using nlohmann::json;
using platform::CommandReply;
using testing_support::make_headless_app;

// Sends each request through a headless application and collects the replies in order.
std::vector<CommandReply> dispatch_all(const Dispatcher& dispatcher,
                                       const std::vector<std::pair<std::string, json>>& requests) {
  // Sized up front so each callback writes into its own slot by index; replies stay in request
  // order even if an Async one finishes before an earlier Sync one.
  std::vector<CommandReply> replies(requests.size());
  // Counts down as replies arrive; the reply that brings it to zero asks the loop to exit.
  std::size_t pending = requests.size();
  auto harness = make_headless_app([&](platform::Builder& builder) {
    // The handler holds `dispatcher` by reference, which is sound only because the application and
    // its loop finish inside this function.
    builder.invoke_handler([&dispatcher](const platform::App& app, platform::InvokeRequest r) {
      dispatcher.dispatch(app, std::move(r));
    });
  });
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // `i` is captured by value so each reply lands at its own request's index; `harness` is
    // captured by value too.
    harness.backend->fire_invoke(requests[i].first, requests[i].second,
                                 [&, i, harness](CommandReply reply) {
                                   replies[i] = std::move(reply);
                                   // The last reply requests exit code 0, which run() then returns
                                   // and the check below expects.
                                   if (--pending == 0) harness.app.request_exit(0);
                                 });
  }
  // run() blocks this thread driving the loop, so every slot of `replies` is filled once it
  // returns.
  EXPECT_EQ(harness.app.run({}), 0);
  return replies;
}

TEST(CommandTable, HoldsExactlyTheElevenCommandsByExactName) {
  Dispatcher dispatcher = make_command_dispatcher();
  for (const char* name : {"get_desktop_connection_config", "set_desktop_connection_config",
                           "test_server_connection", "ensure_local_daemon", "check_daemon_health",
                           "read_local_auth_token", "set_launchd_autostart", "open_external_url",
                           "send_native_notification", "hide_quick_capture",
                           "set_quick_capture_shortcut"}) {
    // contains() is checked name by name; the reply tests below show that lookup is exact.
    EXPECT_TRUE(dispatcher.contains(name)) << name;
  }
  // Each near miss differs from a real name only by case, a leading or trailing space or
  // camelCase, or is empty or a plugin-style name, and each must count as unknown.
  const std::vector<std::string> near_misses = {"open_External_url",   "OPEN_EXTERNAL_URL",
                                                " hide_quick_capture", "hide_quick_capture ",
                                                "hideQuickCapture",    "",
                                                "plugin:window|show"};
  std::vector<std::pair<std::string, json>> requests;
  for (const auto& name : near_misses) requests.emplace_back(name, json::object());
  auto replies = dispatch_all(dispatcher, requests);
  for (std::size_t i = 0; i < near_misses.size(); ++i) {
    ASSERT_FALSE(replies[i]) << near_misses[i];
    // The name is echoed verbatim, spaces included, e.g. " hide_quick_capture" gives "Command
    // hide_quick_capture not found".
    EXPECT_EQ(replies[i].error(), "Command " + near_misses[i] + " not found");
  }
}

TEST(CommandTable, RefusesBadArgumentsBeforeTheBodyRuns) {
  struct Case {
    const char* command;
    json args;
    std::string error;
  };
  // Two error shapes appear: a wrong type gives "invalid args `key` for command `name`: expected
  // X, found Y", and an absent key gives "command name missing required key key". Null args count
  // as missing keys, snake_case `remote_url` does not stand in for `remoteUrl`, and with both
  // notification arguments wrong only `title` is reported.
  const std::vector<Case> cases = {
      {"set_launchd_autostart",
       {{"enabled", "true"}},
       "invalid args `enabled` for command `set_launchd_autostart`: expected a boolean, found a "
       "string"},
      {"set_launchd_autostart", json::object(),
       "command set_launchd_autostart missing required key enabled"},
      {"test_server_connection",
       {{"serverUrl", "http://h"}},
       "command test_server_connection missing required key token"},
      {"open_external_url",
       {{"url", 42}},
       "invalid args `url` for command `open_external_url`: expected a string, found an integer"},
      {"open_external_url", nullptr, "command open_external_url missing required key url"},
      {"set_desktop_connection_config",
       {{"mode", "remote"}, {"remote_url", "http://h"}, {"remoteToken", "t"}},
       "command set_desktop_connection_config missing required key remoteUrl"},
      {"send_native_notification",
       {{"title", json::array()}, {"body", 1.5}},
       "invalid args `title` for command `send_native_notification`: expected a string, found an "
       "array"},
  };
  std::vector<std::pair<std::string, json>> requests;
  for (const auto& c : cases) requests.emplace_back(c.command, c.args);
  auto replies = dispatch_all(make_command_dispatcher(), requests);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    ASSERT_FALSE(replies[i]) << cases[i].command;
    EXPECT_EQ(replies[i].error(), cases[i].error);
  }
}

TEST(Dispatcher, PassesTypedArgumentsByCamelCaseKeyAndIgnoresOthers) {
  Dispatcher dispatcher;
  // The template types, the key list and the body's parameters line up by position: `serverUrl` is
  // the std::string, `enabled` the bool, and so on.
  dispatcher.add<std::string, bool, std::int64_t, double, json>(
      "probe", CommandKind::Sync, {"serverUrl", "enabled", "count", "ratio", "extra"},
      [](const platform::App&, std::string url, bool enabled, std::int64_t count, double ratio,
         json extra) -> CommandResult {
        return json{{"url", url},
                    {"enabled", enabled},
                    {"count", count},
                    {"ratio", ratio},
                    {"extra", extra}};
      });
  // `server_url` and `unknown` are not asked for and are dropped; `ratio` arrives as the integer 2
  // and is accepted for the double, coming back as 2.0.
  json args = {{"serverUrl", "http://a"},
               {"server_url", "http://b"},
               {"enabled", true},
               {"count", 3},
               {"ratio", 2},
               {"extra", {1, 2}},
               {"unknown", "x"}};
  auto replies = dispatch_all(dispatcher, {{"probe", args}});
  ASSERT_TRUE(replies[0]) << replies[0].error();
  EXPECT_EQ(*replies[0], (json{{"url", "http://a"},
                               {"enabled", true},
                               {"count", 3},
                               {"ratio", 2.0},
                               {"extra", {1, 2}}}));
}

TEST(Dispatcher, SendsBodyErrorsAsPlainTextAndNullForNothing) {
  Dispatcher dispatcher;
  dispatcher.add("fails", CommandKind::Sync, {},
                 [](const platform::App&) -> CommandResult { return std::unexpected("no token"); });
  dispatcher.add("nothing", CommandKind::Async, {},
                 [](const platform::App&) -> CommandResult { return nullptr; });
  // Null args are enough for commands that declare no keys.
  auto replies = dispatch_all(dispatcher, {{"fails", json()}, {"nothing", json()}});
  ASSERT_FALSE(replies[0]);
  EXPECT_EQ(replies[0].error(), "no token");
  ASSERT_TRUE(replies[1]);
  // A nullptr result is a successful reply holding JSON null, not an error.
  EXPECT_TRUE(replies[1]->is_null());
}

TEST(Dispatcher, RunsSyncOnTheLoopThreadAndAsyncOnTheRuntime) {
  std::thread::id sync_thread, async_thread, reply_thread;
  Dispatcher dispatcher;
  dispatcher.add("sync", CommandKind::Sync, {}, [&](const platform::App& app) -> CommandResult {
    sync_thread = std::this_thread::get_id();
    // Each body reports app.on_loop_thread(), so the reply itself shows where it ran: true for
    // Sync, false for Async.
    return app.on_loop_thread();
  });
  dispatcher.add("async", CommandKind::Async, {}, [&](const platform::App& app) -> CommandResult {
    async_thread = std::this_thread::get_id();
    return app.on_loop_thread();
  });
  auto replies = dispatch_all(dispatcher, {{"sync", json()}, {"async", json()}});
  EXPECT_EQ(*replies[0], true);
  EXPECT_EQ(*replies[1], false);
  EXPECT_EQ(sync_thread, std::this_thread::get_id());  // run() drives the loop on this thread
  // Together with the check above, an Async body must run off the thread that drives the loop.
  EXPECT_NE(async_thread, std::this_thread::get_id());
}

TEST(Dispatcher, RunsSeveralAsyncRequestsAtOnce) {
  // Every body waits until all three have started: only concurrent execution gets past it.
  std::latch all_started(3);
  Dispatcher dispatcher;
  dispatcher.add<std::int64_t>("wait", CommandKind::Async, {"n"},
                               [&](const platform::App&, std::int64_t n) -> CommandResult {
                                 // The latch opens only once all three bodies have arrived; run
                                 // one at a time, the first body would block here and the test
                                 // would hang rather than fail.
                                 all_started.arrive_and_wait();
                                 return n;
                               });
  auto replies =
      dispatch_all(dispatcher, {{"wait", {{"n", 1}}}, {"wait", {{"n", 2}}}, {"wait", {{"n", 3}}}});
  // Replies come back in request order, so slot n-1 holds the body's echo of n.
  for (std::int64_t n = 1; n <= 3; ++n) EXPECT_EQ(*replies[static_cast<std::size_t>(n - 1)], n);
}

}  // namespace
}  // namespace quorvell::commands
