#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "api/record_writer.hpp"
#include "core/local_time.hpp"

namespace quorvell::engine {

// The next renewal of a `cycle` ("monthly" or "yearly") subscription whose renewal `day` has
// passed: whole cycles on from `day`, on `anchor_day` of the month (or the month's last day
// when it is shorter: 31 Jan, 28 Feb, 31 Mar), the first that is `today` or later. nullopt for
// other cycles or a day not yet passed.
[[nodiscard]] std::optional<std::chrono::sys_days> rolled_renewal(std::chrono::sys_days day,
                                                                  unsigned anchor_day,
                                                                  const std::string& cycle,
                                                                  std::chrono::sys_days today);

// The day of the month renewals of `renewal` fall on: `anchor_day` while `renewal` is what it
// gives in that month (so 28 Feb keeps an anchor of 31), else the day of `renewal`.
[[nodiscard]] unsigned renewal_anchor(std::chrono::sys_days renewal,
                                      std::optional<unsigned> anchor_day);

// Moves every passed monthly and yearly renewal of the software library forward (with its
// reminder) in one transaction and announces one "software.updated" with their `ids`. Answers
// how many moved.
[[nodiscard]] std::expected<std::size_t, ApiError> roll_renewals_forward(RecordWriter& software,
                                                                         Instant now);

// Runs roll_renewals_forward at start and after each local midnight until stopped.
class RenewalRoller {
 public:
  explicit RenewalRoller(std::shared_ptr<RecordWriter> software) : software_(std::move(software)) {}
  ~RenewalRoller() { stop(); }
  RenewalRoller(const RenewalRoller&) = delete;
  RenewalRoller& operator=(const RenewalRoller&) = delete;

  void start();
  void stop();

 private:
  void run(std::stop_token stop);

  std::shared_ptr<RecordWriter> software_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::jthread thread_;
};

}  // namespace quorvell::engine
