// The system notification facility: App::notifier() once registered by the builder.
#pragma once

#include <expected>
#include <string>

namespace quorvell::platform {

struct Notification {
  std::string title;
  std::string body;
  std::string sound;  // a sound name; empty for none
};

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Hands the notification to the system without waiting for it to appear; the service's
  // refusal as an error text.
  [[nodiscard]] virtual std::expected<void, std::string> show(const Notification& notification) = 0;
};

}  // namespace quorvell::platform
