#pragma once

#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/api_types.hpp"
#include "api/pending_event.hpp"

namespace quorvell::engine {

// The record an inbox item became, and the events to publish once the conversion committed.
struct Conversion {
  // The id of the record made; null when the conversion made none.
  nlohmann::json entity_id = nullptr;
  std::vector<PendingEvent> events;
};

// Makes the record an inbox `item` turns into, inside the conversion's transaction; an ApiError
// (a 409 when the target cannot take it now) leaves everything as it was.
using InboxConverter =
    std::function<std::expected<Conversion, ApiError>(const nlohmann::json& item)>;

// Work a conversion does before its transaction, without holding the database: fetching a page,
// asking a model. Answers the converter that finishes the conversion inside the transaction, or
// an ApiError that leaves everything as it was.
using InboxPreparer =
    std::function<std::expected<InboxConverter, ApiError>(const nlohmann::json& item)>;

// The conversion targets sections offer, by `target_type` ("todo", "invest_event", ...), filled
// by the sections at start-up.
class InboxConverters {
 public:
  void add(const std::string& target_type, InboxConverter converter) {
    converters_[target_type] = std::move(converter);
  }
  // Registers slow work for `target_type`, which then runs before the transaction and answers
  // the converter in place of the one added for it.
  void add_prepared(const std::string& target_type, InboxPreparer preparer) {
    preparers_[target_type] = std::move(preparer);
  }
  // The preparer for `target_type`, or nullptr when it has none.
  [[nodiscard]] const InboxPreparer* find_preparer(const std::string& target_type) const {
    auto found = preparers_.find(target_type);
    return found == preparers_.end() ? nullptr : &found->second;
  }
  // The converter for `target_type`, or nullptr when no section offers it.
  [[nodiscard]] const InboxConverter* find(const std::string& target_type) const {
    auto found = converters_.find(target_type);
    return found == converters_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, InboxConverter> converters_;
  std::map<std::string, InboxPreparer> preparers_;
};

}  // namespace quorvell::engine
