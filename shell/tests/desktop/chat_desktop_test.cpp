// A chat reply in the shell's own web view, against a real engine and the loopback model
// provider pacing its answer: the reply grows on screen piece by piece, not all at the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/engine_desktop_test.h"

namespace quorvell::testing {
namespace {

using std::chrono::seconds;

// Twelve paragraphs, one every 600 ms: the whole reply fits the window, so each one adds text
// on screen.
constexpr const char* kPacedScript = R"({"models": ["fake-chat"], "rules": [{
  "match": {"last_user": "paced"}, "chunk_delay_ms": 600,
  "text": ["Paragraph one of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph two of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph three of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph four of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph five of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph six of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph seven of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph eight of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph nine of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph ten of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph eleven of a paced reply, long enough to fill a good part of the line.\n\n",
           "Paragraph twelve of a paced reply, long enough to fill a good part of the line."]}]})";

class ChatDesktopTest : public EngineDesktopTest {
 protected:
  void SetUp() override {
    EngineDesktopTest::SetUp();
    if (HasFatalFailure()) return;
    const char* provider = std::getenv("QUORVELL_FAKE_PROVIDER");
    ASSERT_NE(provider, nullptr);
    std::ofstream(home_ / "provider-script.json") << kPacedScript;
    const int port = free_port();
    provider_ = std::make_unique<ShellProcess>(
        provider,
        std::vector<std::string>{"--port", std::to_string(port), "--script", (home_ / "provider-script.json").string()},
        std::map<std::string, std::string>{});
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(eventually([&] { return run_command("curl -fs -o /dev/null " + base + "/__fake/requests") == 0; }))
        << "the model provider did not answer";
    ASSERT_NE(engine_call("/llm/providers", R"({"name": "Fake Chat", "vendor": "custom",
        "protocol": "openai_compatible", "base_url": ")" + base + R"(/v1", "models": ["fake-chat"],
        "default_model": "fake-chat", "api_key": "sk-fake-chat", "is_enabled": true, "is_default": true})"),
              "");
  }

  void TearDown() override {
    EngineDesktopTest::TearDown();
    provider_.reset();
  }

  // Presses `keys` (xdotool's names) in the main window.
  void press(const std::string& keys) const {
    ASSERT_EQ(run_command("xdotool key --delay 150 " + keys), 0) << keys;
  }

  void click_at(Window window, int x, int y) const {
    ASSERT_EQ(run_command("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " click 1"),
              0);
  }

  // The share of bright pixels in the main window's conversation area: the text on the dark
  // page, which grows as the reply does. The composer at the bottom, with its blinking caret,
  // and the navigation on the left are left out.
  [[nodiscard]] double text_on_screen() const {
    const auto window = windows_.find(kMainTitle);
    const auto place = windows_.place(kMainTitle);
    if (!window || !place) return -1;
    const std::string picture = (home_ / "window.png").string();
    if (run_command("import -window " + std::to_string(*window) + " " + picture) != 0) return -1;
    const int left = place->width * 2 / 5;
    const std::string area = std::to_string(place->width - left) + "x" + std::to_string(place->height - 200) +
                             "+" + std::to_string(left) + "+60";
    const std::string share = output_of("convert " + picture + " -crop " + area +
                                        " -colorspace Gray -threshold 55% -format '%[fx:mean]' info:");
    return share.empty() ? -1 : std::stod(share);
  }

  std::unique_ptr<ShellProcess> provider_;
};

TEST_F(ChatDesktopTest, APacedReplyGrowsOnScreenPieceByPiece) {
  ASSERT_FALSE(start_shell().empty());
  ASSERT_TRUE(eventually([&] { return windows_.shown(kMainTitle); }));
  ASSERT_TRUE(eventually([&] { return page_connected(); })) << "the page never connected to the engine";
  const auto window = windows_.find(kMainTitle);
  const auto place = windows_.place(kMainTitle);
  ASSERT_TRUE(window && place);

  // To the chat section through the command palette (Tab passes its close button and the first
  // jump, to today), then into the message field at the bottom of the conversation.
  ASSERT_EQ(run_command("xdotool windowfocus --sync " + std::to_string(*window)), 0);
  const double today = text_on_screen();
  press("ctrl+k");
  press("Tab Tab Tab Return");
  ASSERT_TRUE(eventually([&] { return text_on_screen() != today; })) << "the chat section did not open";
  // The notes banner above the conversation pushes the message field below the window's edge:
  // End scrolls the page to it.
  click_at(*window, place->width * 7 / 10, place->height / 2);
  const double scrolled_from = text_on_screen();
  press("End");
  ASSERT_TRUE(eventually([&] { return text_on_screen() != scrolled_from; })) << "the page did not scroll";
  click_at(*window, place->width * 7 / 10, place->height - 55);
  ASSERT_EQ(run_command("xdotool type --delay 60 'paced please'"), 0);
  const double before = text_on_screen();
  press("Return");

  // Four times more text than the time before, while the reply is still coming.
  double last = before;
  for (int step = 0; step < 4; ++step) {
    double now = last;
    ASSERT_TRUE(eventually([&] { return (now = text_on_screen()) > last; }, seconds(10)))
        << "the text on screen stopped growing after step " << step << " at " << last;
    last = now;
  }
  EXPECT_NE(engine_call("/chat/conversations").find("paced please"), std::string::npos);
}

}  // namespace
}  // namespace quorvell::testing
