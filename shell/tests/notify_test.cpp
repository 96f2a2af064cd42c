#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "headless_app.h"
#include "notify/notify_commands.h"
#include "platform/headless/headless_backend.h"

namespace quorvell::notify {
namespace {

using Shell = testing_support::HeadlessApp;

// An application with the shell's command table and the headless notification service.
Shell make_commands_shell() {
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
    shell.backend->fire_invoke(command, args,
                               [&](platform::CommandReply reply) { replies.push_back(reply); });
  }
  shell.app.request_exit(0);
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
  for (const auto& reply : replies) EXPECT_EQ(reply, nlohmann::json(nullptr));
  const auto shown = shell.backend->notifier()->shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].title, "提醒");
  EXPECT_EQ(shown[0].body, "交水电费");
  EXPECT_EQ(shown[0].sound, "message-new-instant");
  EXPECT_EQ(shown[1].title, "提醒");
  EXPECT_EQ(shown[2].title, "");
  EXPECT_EQ(shown[2].body, "");
}

TEST(SendNativeNotification, AnswersTheServiceRefusal) {
  Shell shell = make_commands_shell();
  shell.backend->notifier()->refuse_with("org.freedesktop.Notifications was not provided");
  const auto replies =
      invoke_all(shell, {{"send_native_notification", {{"title", "t"}, {"body", "b"}}}});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0],
            std::unexpected(std::string("org.freedesktop.Notifications was not provided")));
}

}  // namespace
}  // namespace quorvell::notify
