#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/local_time.hpp"

namespace quorvell::engine {

// The day a brief or a review is about: the local calendar day holding `now`.
struct BriefDay {
  Instant now;
  LocalDay today;
};

// A part of the evening review's note: a heading and its lines, in the request's language.
struct ReviewSection {
  std::string heading;
  std::vector<std::string> lines;
};

// What a section adds to today's brief and to the evening review. `fill` sets its counters in
// `morning_brief.stats` and its lists in `morning_brief`; `review` gives the day's lines.
struct BriefContributor {
  std::function<std::expected<void, std::string>(const BriefDay& day,
                                                 nlohmann::json& morning_brief)>
      fill;
  std::function<std::expected<std::vector<ReviewSection>, std::string>(const BriefDay& day,
                                                                       bool english)>
      review;
};

// The contributors sections register at start-up; the brief asks each in registration order.
class BriefContributors {
 public:
  void add(BriefContributor contributor) { contributors_.push_back(std::move(contributor)); }
  [[nodiscard]] const std::vector<BriefContributor>& all() const { return contributors_; }

 private:
  std::vector<BriefContributor> contributors_;
};

}  // namespace quorvell::engine
