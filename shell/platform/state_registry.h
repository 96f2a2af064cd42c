// Application state registered by type: one value per type, registered while the application
// is built and found by type afterwards from any thread (the value guards its own data).
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace quorvell::platform {

// Stops the process with a message naming the type; registering a type twice is a
// programming error.
[[noreturn]] void fail_state_already_managed(const std::type_info& type);

class StateRegistry {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    auto [it, inserted] = values_.emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) fail_state_already_managed(typeid(T));
  }

  // The registered value, or null when the type was never registered.
  template <class T>
  [[nodiscard]] std::shared_ptr<T> find() const {
    auto it = values_.find(std::type_index(typeid(T)));
    if (it == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace quorvell::platform
