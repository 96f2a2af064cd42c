#include "core/record_id.hpp"

#include <array>
#include <cstring>

#include "core/random_bytes.hpp"

namespace quorvell::engine {

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghjkmnpqrstvwxyz";

// Adds one to a big-endian number; false when it overflows.
bool increment(std::uint8_t (&bytes)[10]) {
  for (int i = 9; i >= 0; --i) {
    if (++bytes[i] != 0) return true;
  }
  return false;
}

}  // namespace

std::string RecordIdGenerator::next() {
  std::lock_guard lock(mutex_);
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::uint64_t ms = static_cast<std::uint64_t>(now.count());
  if (ms <= last_ms_) {
    // Same millisecond (or the clock went back): keep the order by counting up.
    ms = last_ms_;
    if (!increment(last_random_)) ++ms;
  } else {
    auto random = random_bytes(sizeof last_random_);
    if (random) std::memcpy(last_random_, random->data(), sizeof last_random_);
    else increment(last_random_);
  }
  last_ms_ = ms;

  // 128 bits = 48 time bits + 80 random bits, written as 26 base-32 digits (130 bits, top 2 zero).
  std::array<std::uint8_t, 16> value{};
  for (int i = 0; i < 6; ++i) value[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ms >> (40 - 8 * i));
  std::memcpy(value.data() + 6, last_random_, sizeof last_random_);
  std::string id(26, '0');
  for (int digit = 25, bit = 0; digit >= 0; --digit, bit += 5) {
    unsigned chunk = 0;
    for (unsigned b = 0; b < 5; ++b) {
      unsigned position = static_cast<unsigned>(bit) + b;  // counted from the least significant bit
      if (position >= 128) break;
      std::size_t byte = 15 - position / 8;
      chunk |= ((static_cast<unsigned>(value[byte]) >> (position % 8)) & 1u) << b;
    }
    id[static_cast<std::size_t>(digit)] = kAlphabet[chunk];
  }
  return id;
}

}  // namespace quorvell::engine
