/*
 * Registers, changes and reports the global quick-capture key. start_quick_capture_key reads the
 * configured accelerator and falls back to the default when it does not parse. It then registers
 * the key, stores the outcome in the shared QuickCaptureKey state, relabels the tray item and,
 * unless the configured key works, sends a notice. change_quick_capture_key registers a new key
 * before saving it and only then releases the old one, so a failure leaves the previous key in
 * place.
 */
#include "shortcuts/quick_capture_key.h"

#include <cstdlib>

#include "daemon_health/desktop_config.h"
#include "daemon_health/engine_home.h"
#include "daemon_health/lifecycle.h"
#include "shortcuts/accelerator.h"
#include "shortcuts/key_notice.h"
#include "shortcuts/shortcuts.h"
#include "tray/tray.h"

namespace quorvell::shortcuts {
namespace {

using daemon_health::kDefaultQuickCaptureShortcut;

platform::ShortcutHandler toggle_on_press() {
  return [](const platform::App& app, const platform::Shortcut&, platform::ShortcutState state) {
    // Only the press toggles, so releasing the keys does not toggle back.
    if (state == platform::ShortcutState::Pressed) toggle_quick_capture(app);
  };
}

// The state the builder registered; a fresh one for an application that has none.
std::shared_ptr<QuickCaptureKey> key_state(const platform::App& app) {
  auto state = app.state<QuickCaptureKey>();
  return state ? state : std::make_shared<QuickCaptureKey>();
}

void show_in_tray(const platform::App& app, const QuickCaptureKeyStatus& status,
                  const std::optional<platform::Shortcut>& registered) {
  const auto tray = app.tray_by_id(tray::kTrayId);
  if (!tray) return;
  // set_menu_label ignores unknown ids, so this only changes the tray entry with id
  // "quick_capture". An inactive key passes an empty label, which gives the not-set text.
  tray->set_menu_label("quick_capture",
                       quick_capture_menu_label(status.active && registered ? key_label(*registered) : ""));
}

Language interface_language() {
  // The first non-empty variable wins, so LC_ALL=C gives simplified Chinese even when LANG names
  // English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return language_of_locale(value);
  }
  return Language::simplified_chinese;
}

std::filesystem::path config_file(const platform::App& app) {
  return daemon_health::quorvell_home(daemon_health::supervisor_env(app)) / "desktop_config.json";
}

}  // namespace

QuickCaptureKeyStatus QuickCaptureKey::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::optional<platform::Shortcut> QuickCaptureKey::registered() const {
  std::lock_guard lock(mutex_);
  return registered_;
}

void QuickCaptureKey::keep(QuickCaptureKeyStatus status, std::optional<platform::Shortcut> registered) {
  std::lock_guard lock(mutex_);
  status_ = std::move(status);
  registered_ = std::move(registered);
}

void start_quick_capture_key(const platform::App& app) {
  platform::GlobalShortcuts* facility = app.global_shortcuts();
  if (facility == nullptr) return;
  const std::string configured =
      daemon_health::load_desktop_config(daemon_health::supervisor_env(app)).quick_capture_shortcut;
  const auto parsed = parse_accelerator(configured);
  const platform::Shortcut shortcut =
      parsed ? *parsed : *parse_accelerator(kDefaultQuickCaptureShortcut);

  auto registered = facility->register_shortcut(shortcut, toggle_on_press());
  // The status records the key actually tried, so after a fallback it holds the default's text
  // rather than the unreadable setting.
  QuickCaptureKeyStatus status{platform::accelerator_text(shortcut), registered.has_value(),
                               registered ? "" : registered.error()};
  const std::optional<platform::Shortcut> held =
      registered ? std::optional(shortcut) : std::nullopt;
  key_state(app)->keep(status, held);
  show_in_tray(app, status, held);

  // There is no notice only when the configured key parsed and registered. A fallback, even one
  // that works, still tells the user the setting was not understood.
  if (parsed && status.active) return;
  platform::Notifier* notifier = app.notifier();
  if (notifier == nullptr) return;
  const KeyTrouble trouble{configured, !parsed, status.active, key_label(shortcut)};
  // A refused notification leaves the tray item and the page as the places that tell.
  (void)notifier->show(key_notice(trouble, interface_language(), config_file(app)));
}

std::expected<QuickCaptureKeyStatus, std::string> change_quick_capture_key(
    const platform::App& app, std::string_view accelerator) {
  const auto shortcut = parse_accelerator(accelerator);
  if (!shortcut) {
    return std::unexpected("“" + std::string(accelerator) + "” 不是可用的快捷键写法（例如 <Alt>space）");
  }
  platform::GlobalShortcuts* facility = app.global_shortcuts();
  if (facility == nullptr) return std::unexpected(std::string("此桌面不提供全局快捷键"));
  const auto state = key_state(app);
  const auto previous = state->registered();
  // Saving the key already held skips registering it again here and unregistering it below.
  const bool same = previous && *previous == *shortcut;
  if (!same) {
    if (auto registered = facility->register_shortcut(*shortcut, toggle_on_press()); !registered) {
      return std::unexpected("快捷键 " + key_label(*shortcut) + " 无法注册：" + registered.error());
    }
  }
  const auto env = daemon_health::supervisor_env(app);
  auto config = daemon_health::load_desktop_config(env);
  config.quick_capture_shortcut = platform::accelerator_text(*shortcut);
  if (auto saved = daemon_health::save_desktop_config(env, config); !saved) {
    // A failed save releases the newly registered key, which leaves the previous key registered
    // and the state unchanged.
    if (!same) facility->unregister_shortcut(*shortcut);
    return std::unexpected("快捷键未能保存：" + saved.error());
  }
  // The old key is released only after the new one is registered and saved.
  if (previous && !same) facility->unregister_shortcut(*previous);
  QuickCaptureKeyStatus status{config.quick_capture_shortcut, true, ""};
  state->keep(status, *shortcut);
  show_in_tray(app, status, *shortcut);
  return status;
}

nlohmann::json quick_capture_fields(const QuickCaptureKeyStatus& status) {
  nlohmann::json fields = {{"quick_capture_shortcut", status.accelerator},
                           {"quick_capture_shortcut_active", status.active}};
  // The error field is added only for an inactive key.
  if (!status.active) fields["quick_capture_shortcut_error"] = status.error;
  return fields;
}

QuickCaptureKeyStatus quick_capture_status(const platform::App& app) {
  if (auto state = app.state<QuickCaptureKey>()) {
    auto status = state->status();
    // A state whose accelerator is still empty has no stored status yet, so the default is
    // reported as inactive.
    if (!status.accelerator.empty()) return status;
  }
  return {kDefaultQuickCaptureShortcut, false, "the quick-capture key is not registered yet"};
}

}  // namespace quorvell::shortcuts
