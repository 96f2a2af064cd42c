/*
 * Tests how web links are accepted and opened, and two commands run through a headless shell that
 * carries the full command table. accepted_web_link trims the text and allows only lowercase http
 * and https, and open_web_link hands the trimmed link to an opener program. StandInOpener stands a
 * recording script in for that program, so a test can read back exactly which arguments arrived.
 * invoke_all queues every request, asks for exit, and then runs the loop once, collecting the
 * replies as they come.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "commands/command_table.h"
#include "headless_app.h"
#include "notify/external_link.h"
#include "notify/notify_commands.h"
#include "platform/headless/headless_backend.h"

namespace quorvell::notify {
namespace {

namespace fs = std::filesystem;
using Shell = testing_support::HeadlessApp;

TEST(WebLinkRule, TrimsAndAcceptsOnlyLowerCaseHttpAndHttps) {
  const struct {
    const char* url;
    const char* accepted;  // nullptr when refused
  } cases[] = {
      {"  https://example.com/a b  ", "https://example.com/a b"},
      {"\t\nhttp://example.com\r\n", "http://example.com"},
      {"\u3000https://例子.cn/路径\u00a0", "https://例子.cn/路径"},
      {"http://", "http://"},
      {"HTTP://example.com", nullptr},
      {"Https://example.com", nullptr},
      {"mailto:someone@example.com", nullptr},
      {"file:///etc/passwd", nullptr},
      {"example.com", nullptr},
      {"https:/example.com", nullptr},
      {"", nullptr},
      {"   ", nullptr},
  };
  for (const auto& c : cases) {
    const auto link = accepted_web_link(c.url);
    if (c.accepted != nullptr) {
      EXPECT_EQ(link, std::string(c.accepted)) << c.url;
    } else {
      // Every refusal carries the same text, whatever the reason.
      EXPECT_EQ(link, std::unexpected(std::string("Only http/https URLs are allowed"))) << c.url;
    }
  }
}

// A temporary directory with a stand-in link opener that writes its argument count and each
// argument on its own line to `record`.
class StandInOpener : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so `pattern` names the created directory
    // afterwards.
    char pattern[] = "/tmp/quorvell-notify-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    record_ = dir_ / "record";
    // The script writes to record.tmp and then renames it, so once `record` exists it is complete
    // and recorded() never reads half a file.
    std::ofstream(dir_ / "xdg-open")
        << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > " << record_
        << ".tmp && mv " << record_ << ".tmp " << record_ << "\n";
    // owner_all includes execute, without which the script could not be started.
    fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The lines the opener wrote, once it ran (empty when it did not run within a few seconds).
  [[nodiscard]] std::vector<std::string> recorded(
      std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Polls every 10 ms until the record appears or the limit passes.
    while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    // With no record file the stream fails at once and the result is empty.
    std::ifstream in(record_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
  fs::path record_;
};

TEST_F(StandInOpener, HandsTheTrimmedLinkOverAsOneArgument) {
  ASSERT_TRUE(
      open_web_link("  https://example.com/a b?q=1&r=$HOME  ", (dir_ / "xdg-open").string()));
  // A count of "1" and the literal text show that the spaces, ? and & were not split apart and
  // $HOME was not expanded.
  EXPECT_EQ(recorded(), (std::vector<std::string>{"1", "https://example.com/a b?q=1&r=$HOME"}));
}

TEST_F(StandInOpener, ARefusedLinkStartsNothing) {
  EXPECT_EQ(open_web_link("file:///etc/passwd", (dir_ / "xdg-open").string()),
            std::unexpected(std::string("Only http/https URLs are allowed")));
  // Only 300 ms are spent waiting here, since the expected result is that no record ever appears.
  EXPECT_TRUE(recorded(std::chrono::milliseconds(300)).empty());
}

TEST_F(StandInOpener, AnOpenerThatCannotStartAnswersTheSystemError) {
  // The error is the system's text for a program that is not there, with no prefix added.
  EXPECT_EQ(open_web_link("https://example.com", (dir_ / "missing").string()),
            std::unexpected(std::string("No such file or directory")));
}

// An application with the shell's command table and the headless notification service.
Shell make_commands_shell() {
  // Held by shared_ptr so the handler lambda, stored in the application, keeps the dispatcher
  // alive after this function returns.
  auto dispatcher = std::make_shared<commands::Dispatcher>(commands::make_command_dispatcher());
  return testing_support::make_headless_app([dispatcher](platform::Builder& builder) {
    builder.with_notifications().invoke_handler(
        [dispatcher](const platform::App& app, platform::InvokeRequest request) {
          dispatcher->dispatch(app, std::move(request));
        });
  });
}

// Sends each request through the bridge in order and returns the replies.
std::vector<platform::CommandReply> invoke_all(
    Shell& shell, const std::vector<std::pair<std::string, nlohmann::json>>& requests) {
  std::vector<platform::CommandReply> replies;
  for (const auto& [command, args] : requests) {
    // Replies are pushed in the order they arrive, not by index.
    shell.backend->fire_invoke(command, args,
                               [&](platform::CommandReply reply) { replies.push_back(reply); });
  }
  // Exit is requested before run(); the tests count on the queued invokes being answered first and
  // check the reply count.
  shell.app.request_exit(0);
  // value_or(-1) turns a failed run into -1 so the check fails instead of reading an empty result.
  EXPECT_EQ(shell.app.run([](const platform::App&, const platform::RunEvent&) {}).value_or(-1), 0);
  return replies;
}

TEST(SendNativeNotification, HandsEveryNotificationWithTheSoundToTheService) {
  Shell shell = make_commands_shell();
  const nlohmann::json reminder = {{"title", "提醒"}, {"body", "交水电费"}};
  const auto replies =
      invoke_all(shell, {{"send_native_notification", reminder},
                         {"send_native_notification", reminder},
                         {"send_native_notification", {{"title", ""}, {"body", ""}}}});
  ASSERT_EQ(replies.size(), 3u);
  // Each request, including the one with an empty title and body, replies with JSON null.
  for (const auto& reply : replies) EXPECT_EQ(reply, nlohmann::json(nullptr));
  const auto shown = shell.backend->notifier()->shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "提醒");
  EXPECT_EQ(shown[0].body, "交水电费");
  // The sound "message-new-instant" is added even though the request gives none.
  EXPECT_EQ(shown[0].sound, "message-new-instant");
  EXPECT_EQ(shown[1].title, "提醒");
  EXPECT_EQ(shown[2].title, "");
  EXPECT_EQ(shown[2].body, "");
}

TEST(SendNativeNotification, AnswersTheServiceRefusal) {
  Shell shell = make_commands_shell();
  // The headless notifier is made to fail, and the command must pass that text back as its error
  // unchanged.
  shell.backend->notifier()->refuse_with("org.freedesktop.Notifications was not provided");
  const auto replies =
      invoke_all(shell, {{"send_native_notification", {{"title", "t"}, {"body", "b"}}}});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0],
            std::unexpected(std::string("org.freedesktop.Notifications was not provided")));
}

TEST_F(StandInOpener, OpenExternalUrlStartsXdgOpenFromThePath) {
  const std::string saved_path = std::getenv("PATH");
  // Putting the fixture directory first on PATH makes the name xdg-open resolve to the recording
  // script.
  setenv("PATH", (dir_.string() + ":" + saved_path).c_str(), 1);
  Shell shell = make_commands_shell();
  const auto replies =
      invoke_all(shell, {{"open_external_url", {{"url", "ftp://example.com"}}},
                         {"open_external_url", {{"url", " https://example.com/docs "}}}});
  // PATH is restored before any assertion, so a failed ASSERT cannot leave it pointing at the
  // temporary directory.
  setenv("PATH", saved_path.c_str(), 1);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0], std::unexpected(std::string("Only http/https URLs are allowed")));
  EXPECT_EQ(replies[1], nlohmann::json(nullptr));
  // The ftp link was refused and started nothing, so the only record comes from the second link,
  // trimmed.
  EXPECT_EQ(recorded(), (std::vector<std::string>{"1", "https://example.com/docs"}));
}

}  // namespace
}  // namespace quorvell::notify
