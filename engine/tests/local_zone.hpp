#pragma once

#include <optional>
#include <string>

namespace quorvell::engine::testing {

// Sets the process's time zone (TZ) for the lifetime of the object, then restores it.
class LocalZone {
 public:
  explicit LocalZone(const std::string& zone);
  ~LocalZone();
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace quorvell::engine::testing
