// The quick-capture key as a setting: how it is read, registered, told, changed and saved.
#include "shortcuts/quick_capture_key.h"

#include <gtest/gtest.h>

#include <fstream>

#include "daemon_health/desktop_config.h"
#include "daemon_health/supervisor_env.h"
#include "headless_app.h"
#include "platform/headless/headless_backend.h"
#include "shortcuts/accelerator.h"
#include "shortcuts/key_notice.h"
#include "shortcuts/shortcuts.h"
#include "tray/tray.h"

namespace quorvell::shortcuts {
namespace {

namespace fs = std::filesystem;
using platform::Shortcut;
using Shell = testing_support::HeadlessApp;

// Throws if the text is refused, so only texts that are known to parse belong here.
Shortcut key(const char* text) { return parse_accelerator(text).value(); }

// Modifier names are read case-insensitively, surrounding spaces are trimmed and <Primary> is read
// as Control. Text is written back as <Control>, <Shift>, <Alt>, <Super> with a lowercase letter
// key, while the label capitalises it. Bare modifiers, unknown modifiers, unclosed brackets,
// plus-joined text and trailing words are refused.
TEST(Accelerator, ReadsGtkAcceleratorTextOrNothing) {
  const struct {
    const char* text;
    std::optional<std::string> written;  // as written back, or nullopt when refused
    const char* label;
  } cases[] = {
      {"<Alt>space", "<Alt>space", "Alt+Space"},
      {" <ctrl><ALT>K ", "<Control><Alt>k", "Ctrl+Alt+K"},
      {"<Primary><Shift>F5", "<Control><Shift>F5", "Ctrl+Shift+F5"},
      {"<Super>q", "<Super>q", "Super+Q"},
      {"F12", "F12", "F12"},
      {"", std::nullopt, ""},
      {"<Alt>", std::nullopt, ""},
      {"<Hyper>space", std::nullopt, ""},
      {"<Alt space", std::nullopt, ""},
      {"Alt+Space", std::nullopt, ""},
      {"<Alt>space bar", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_accelerator(c.text);
    ASSERT_EQ(parsed.has_value(), c.written.has_value()) << c.text;
    if (!parsed) continue;
    // Only parsed texts reach this point; `written` and `label` are compared only then.
    EXPECT_EQ(platform::accelerator_text(*parsed), *c.written) << c.text;
    EXPECT_EQ(key_label(*parsed), c.label) << c.text;
  }
}

TEST(KeyNotice, TellsWhichKeyAndTheWaysOutInTheInterfaceLanguage) {
  const fs::path file = "/home/u/.quorvell/desktop_config.json";
  const auto taken = key_notice({"<Alt>space", false, false, "Alt+Space"},
                                language_of_locale("en_GB.UTF-8"), file);
  EXPECT_EQ(taken.title, "Quorvell");
  EXPECT_EQ(taken.body,
            "The shortcut Alt+Space is taken by the desktop or cannot be used, so it does not open "
            "Quick Capture. Choose another key as quick_capture_shortcut in "
            "/home/u/.quorvell/desktop_config.json (for example <Control><Alt>space), or bind a "
            "key to the command quorvell-desktop --toggle-quick-capture in your desktop's "
            "keyboard settings.");
  const auto unreadable =
      key_notice({"Ctrl-K", true, true, "Alt+Space"}, language_of_locale("zh_CN.UTF-8"), file);
  // The unreadable text is quoted as given, followed by the key that was used instead.
  EXPECT_TRUE(unreadable.body.starts_with("快捷键设置“Ctrl-K”无法识别，已改用 Alt+Space。可在 "))
      << unreadable.body;
  const auto both = key_notice({"x y", true, false, "Alt+Space"}, language_of_locale("zh_TW"), file);
  EXPECT_TRUE(both.body.starts_with("快捷鍵設定「x y」無法識別，預設的 Alt+Space 又已被桌面佔用。"))
      << both.body;
  // A locale with no language part, such as "C", falls back to simplified Chinese.
  EXPECT_EQ(language_of_locale("C"), Language::simplified_chinese);
}

TEST(KeyNotice, TheTrayItemKeepsItsTextWhileAltSpaceWorks) {
  // Alt+Space is shown as Option+Space in the tray label, while other keys keep their own label.
  EXPECT_EQ(quick_capture_menu_label("Alt+Space"), "快速记录 (Option+Space)");
  EXPECT_EQ(quick_capture_menu_label("Ctrl+Alt+K"), "快速记录 (Ctrl+Alt+K)");
  // An empty label gives the tray's "no key set" text.
  EXPECT_EQ(quick_capture_menu_label(""), "快速记录 (未设置快捷键)");
}

class QuickCaptureKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Adding the random seed and the test name gives each test and each run its own home; the
    // directory is removed first so files from an earlier run cannot leak in.
    home_ = fs::temp_directory_path() /
            ("quorvell-key-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    // The shared environment points the shell's home at this directory, where desktop_config.json
    // is written and read.
    env_->quorvell_home_var = home_.string();
  }
  void TearDown() override { fs::remove_all(home_); }

  void write_config(const std::string& text) {
    // Created here because SetUp removed the directory.
    fs::create_directories(home_);
    std::ofstream(home_ / "desktop_config.json") << text;
  }
  std::string saved_key() const {
    // Reads the setting back from disk, showing what the shell actually saved.
    return daemon_health::load_desktop_config(*env_).quick_capture_shortcut;
  }

  // The shell's start with the tray, notifications and hot keys; `before` prepares the backend.
  Shell start(const std::function<void(platform::HeadlessBackend&)>& before = {}) {
    Shell shell = testing_support::make_headless_app([this](platform::Builder& builder) {
      // Each start gets a fresh QuickCaptureKey and the same env_; setup builds the tray first and
      // returns its error without registering hot keys if that fails.
      builder.manage(env_)
          .manage(std::make_shared<QuickCaptureKey>())
          .with_notifications()
          .with_global_shortcuts()
          .setup([](const platform::App& app) -> std::expected<void, std::string> {
            if (auto tray = tray::setup_tray(app); !tray) return tray;
            return register_global_shortcuts(app);
          });
    });
    // Runs after the build but before the loop, so refusals set on the fake hot-key service are in
    // place when the shell starts.
    if (before) before(*shell.backend);
    return shell;
  }

  // Runs `steps` on the loop after the set-up, then ends the shell.
  static void run(Shell& shell, const std::function<void()>& steps = {}) {
    // Posted so the steps run on the loop after set-up; exit is requested in the same task, so
    // nothing runs after them.
    shell.backend->post([&] {
      if (steps) steps();
      shell.app.request_exit(0);
    });
    ASSERT_EQ(shell.app.run([](const platform::App&, const platform::RunEvent&) {}).value_or(-1), 0);
  }

  static std::string tray_item(const Shell& shell) {
    // Finds the tray menu entry with id quick_capture, or "" when there is none.
    for (const auto& entry : shell.backend->tray(tray::kTrayId)->config().menu) {
      if (entry.id == "quick_capture") return entry.label;
    }
    return "";
  }

  fs::path home_;
  // Shared with the shell through manage(), so the home chosen in SetUp is the one the shell
  // reads.
  std::shared_ptr<daemon_health::SupervisorEnv> env_ = std::make_shared<daemon_health::SupervisorEnv>();
};

TEST_F(QuickCaptureKeyTest, AWorkingKeyIsRegisteredAndShownWithoutANotice) {
  const struct {
    const char* config;
    Shortcut registered;
    const char* tray;
  } cases[] = {
      {"{}", key("<Alt>space"), "快速记录 (Option+Space)"},
      {R"({"quick_capture_shortcut": "<Control><Alt>k"})", key("<Control><Alt>k"),
       "快速记录 (Ctrl+Alt+K)"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, and each shell starts afresh.
    write_config(c.config);
    Shell shell = start();
    nlohmann::json fields;
    std::vector<Shortcut> registered;
    run(shell, [&] {
      fields = quick_capture_fields(quick_capture_status(shell.app));
      registered = shell.backend->global_shortcuts()->registered();
    });
    // Exactly one key is registered, the configured one.
    EXPECT_EQ(registered, std::vector<Shortcut>{c.registered});
    EXPECT_EQ(fields, (nlohmann::json{{"quick_capture_shortcut", platform::accelerator_text(c.registered)},
                                      {"quick_capture_shortcut_active", true}}));
    EXPECT_EQ(tray_item(shell), c.tray);
    // A working key sends no notice.
    EXPECT_TRUE(shell.backend->notifier()->shown().empty());
  }
}

TEST_F(QuickCaptureKeyTest, ATakenKeyIsToldOnceAndShownAsNoneSet) {
  Shell shell = start([](platform::HeadlessBackend& backend) {
    backend.global_shortcuts()->refuse(key("<Alt>space"), "held by the window manager");
  });
  nlohmann::json fields;
  run(shell, [&] { fields = quick_capture_fields(quick_capture_status(shell.app)); });
  // The refusal reason is reported as quick_capture_shortcut_error, and the key is marked inactive
  // while its text is kept.
  EXPECT_EQ(fields, (nlohmann::json{{"quick_capture_shortcut", "<Alt>space"},
                                    {"quick_capture_shortcut_active", false},
                                    {"quick_capture_shortcut_error", "held by the window manager"}}));
  EXPECT_EQ(tray_item(shell), "快速记录 (未设置快捷键)");
  const auto shown = shell.backend->notifier()->shown();
  // The notice is sent once; its body names the key, the toggle command and the config file path.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Quorvell");
  EXPECT_NE(shown[0].body.find("Alt+Space"), std::string::npos) << shown[0].body;
  EXPECT_NE(shown[0].body.find("quorvell-desktop --toggle-quick-capture"), std::string::npos);
  EXPECT_NE(shown[0].body.find((home_ / "desktop_config.json").string()), std::string::npos);
}

TEST_F(QuickCaptureKeyTest, AnUnreadableSettingFallsBackToTheDefaultAndIsTold) {
  // Plus-joined text is not accelerator syntax, so the setting is unreadable.
  write_config(R"({"quick_capture_shortcut": "Ctrl+K"})");
  Shell shell = start();
  std::vector<Shortcut> registered;
  run(shell, [&] { registered = shell.backend->global_shortcuts()->registered(); });
  // The default is registered instead.
  EXPECT_EQ(registered, std::vector<Shortcut>{key("<Alt>space")});
  EXPECT_EQ(tray_item(shell), "快速记录 (Option+Space)");
  const auto shown = shell.backend->notifier()->shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].body.find("Ctrl+K"), std::string::npos) << shown[0].body;
  // The unreadable text stays on disk; it is not overwritten by the default.
  EXPECT_EQ(saved_key(), "Ctrl+K") << "the setting is left for the user to mend";
}

TEST_F(QuickCaptureKeyTest, ChangingTheKeySwitchesAtOnceAndSavesOnlyWhatWasRegistered) {
  // Both the default key and <Super>e are refused from the start, so the shell begins with no
  // working key.
  Shell shell = start([](platform::HeadlessBackend& backend) {
    backend.global_shortcuts()->refuse(key("<Alt>space"), "held by the window manager");
    backend.global_shortcuts()->refuse(key("<Super>e"), "held by the file manager");
  });
  commands::CommandResult first, taken, unreadable, second;
  std::vector<Shortcut> after_first, after_second;
  nlohmann::json kept;
  run(shell, [&] {
    // Changing the key registers it at once; a success returns the same fields that
    // quick_capture_status reports.
    first = set_quick_capture_shortcut_command(shell.app, "<Control><Alt>k");
    after_first = shell.backend->global_shortcuts()->registered();
    taken = set_quick_capture_shortcut_command(shell.app, "<Super>e");
    unreadable = set_quick_capture_shortcut_command(shell.app, "Ctrl+J");
    // Read after two failed changes, to show that they left the last working key in place.
    kept = quick_capture_fields(quick_capture_status(shell.app));
    second = set_quick_capture_shortcut_command(shell.app, "<Shift><Super>j");
    after_second = shell.backend->global_shortcuts()->registered();
    // Pressing the newly registered key must act on the quick-capture window.
    shell.backend->global_shortcuts()->press(key("<Shift><Super>j"), platform::ShortcutState::Pressed);
  });
  const nlohmann::json k_fields{{"quick_capture_shortcut", "<Control><Alt>k"},
                                {"quick_capture_shortcut_active", true}};
  EXPECT_EQ(first, k_fields);
  // The new key replaces the old one rather than being added beside it.
  EXPECT_EQ(after_first, std::vector<Shortcut>{key("<Control><Alt>k")});
  ASSERT_FALSE(taken);
  // The error gives the key's label and then the reason, joined by a full-width colon.
  EXPECT_EQ(taken.error(), "快捷键 Super+E 无法注册：held by the file manager");
  ASSERT_FALSE(unreadable);
  EXPECT_NE(unreadable.error().find("Ctrl+J"), std::string::npos) << unreadable.error();
  EXPECT_EQ(kept, k_fields) << "a refused key leaves the working one";
  EXPECT_EQ(second, (nlohmann::json{{"quick_capture_shortcut", "<Shift><Super>j"},
                                    {"quick_capture_shortcut_active", true}}));
  EXPECT_EQ(after_second, std::vector<Shortcut>{key("<Shift><Super>j")});
  // The window starts hidden in the test window set, so being visible shows that the press was
  // handled.
  EXPECT_TRUE(shell.backend->window("quick-capture")->visible());
  EXPECT_EQ(tray_item(shell), "快速记录 (Shift+Super+J)");
  // Only the last registered key is saved; the refused and unreadable ones never reach the file.
  EXPECT_EQ(saved_key(), "<Shift><Super>j");

  // The next start registers the saved key.
  Shell again = start();
  std::vector<Shortcut> registered_again;
  // A new shell on the same home reads the saved key.
  run(again, [&] { registered_again = again.backend->global_shortcuts()->registered(); });
  EXPECT_EQ(registered_again, std::vector<Shortcut>{key("<Shift><Super>j")});
  // A saved key that registers sends no notice.
  EXPECT_TRUE(again.backend->notifier()->shown().empty());
}

}  // namespace
}  // namespace quorvell::shortcuts
