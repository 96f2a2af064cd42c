#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace quorvell::engine {

// Makes record ids: 26 lower-case Crockford base-32 characters, a 48-bit millisecond time
// followed by 80 random bits. Ids made by one generator strictly increase, also within one
// millisecond, so "newest first" by id is stable.
class RecordIdGenerator {
 public:
  // A new id; never repeats one this generator made.
  [[nodiscard]] std::string next();

 private:
  std::mutex mutex_;
  std::uint64_t last_ms_ = 0;
  std::uint8_t last_random_[10]{};
};

}  // namespace quorvell::engine
