// The quick-capture hot key as a setting: chosen in desktop_config.json or by the page, registered
// with the system, and its outcome kept for the tray, the page and the user's notice.
#pragma once

#include <expected>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app.h"

namespace quorvell::shortcuts {

// The outcome the shell keeps: the key asked for, whether the system took it, and why not.
struct QuickCaptureKeyStatus {
  std::string accelerator;  // GTK accelerator text, e.g. "<Alt>space"
  bool active = false;
  std::string error;  // empty while active

  bool operator==(const QuickCaptureKeyStatus&) const = default;
};

// Application state holding the outcome and the combination registered for it. Safe from any
// thread; registering happens on the event-loop thread.
class QuickCaptureKey {
 public:
  [[nodiscard]] QuickCaptureKeyStatus status() const;
  [[nodiscard]] std::optional<platform::Shortcut> registered() const;
  void keep(QuickCaptureKeyStatus status, std::optional<platform::Shortcut> registered);

 private:
  mutable std::mutex mutex_;
  QuickCaptureKeyStatus status_;
  std::optional<platform::Shortcut> registered_;
};

// At start (event-loop thread): registers the key of desktop_config.json (the default when the
// setting is no key combination), keeps the outcome, shows the working key in the tray, and tells
// the user once by notification when the setting cannot be used as written.
void start_quick_capture_key(const platform::App& app);

// Registers `accelerator` in place of the current key (event-loop thread) and saves it in
// desktop_config.json once registered. The new outcome; or, leaving the current key as it was,
// the reason: not a key combination, refused by the system, or not saved.
[[nodiscard]] std::expected<QuickCaptureKeyStatus, std::string> change_quick_capture_key(
    const platform::App& app, std::string_view accelerator);

// The page's fields: quick_capture_shortcut, quick_capture_shortcut_active and, when inactive,
// quick_capture_shortcut_error.
[[nodiscard]] nlohmann::json quick_capture_fields(const QuickCaptureKeyStatus& status);

// The outcome kept by the application; the default key, inactive, before registration ran.
[[nodiscard]] QuickCaptureKeyStatus quick_capture_status(const platform::App& app);

}  // namespace quorvell::shortcuts
