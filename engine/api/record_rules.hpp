#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "api/api_types.hpp"
#include "api/pending_event.hpp"

namespace quorvell::engine {

enum class WriteKind { created, updated, deleted };

// One committed-to-be write of a record, as a follow-up sees it.
struct RecordWrite {
  WriteKind kind = WriteKind::created;
  // The record as stored by the write; null after a delete.
  nlohmann::json record;
  // The record before the write; null for a create.
  nlohmann::json before;
};

// Checks the whole record a write would store (the new record with its defaults, or the stored
// record with the changes applied) against `before` (null for a create), and answers it, possibly
// normalised; or a 400 naming the field. Runs inside the write's transaction, so it may read
// other records.
using RecordCheck = std::function<std::expected<nlohmann::json, ApiError>(
    nlohmann::json record, const nlohmann::json& before)>;

// Further writes that belong to a write (the record's reminder, ...), inside its transaction
// after the record is stored; answers the events they make, published after the commit.
using RecordFollowUp =
    std::function<std::expected<std::vector<PendingEvent>, ApiError>(const RecordWrite&)>;

// Publishes the events of a committed write.
using AnnounceEvents = std::function<void(const std::vector<PendingEvent>&)>;

// A section's own rules over the standard writes of its collection; each may be empty.
struct RecordRules {
  RecordCheck check = nullptr;
  RecordFollowUp follow_up = nullptr;
  // Replaces plain publishing, e.g. to also wake the reminder scheduler.
  AnnounceEvents announce = nullptr;
};

}  // namespace quorvell::engine
