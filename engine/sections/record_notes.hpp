#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "api/record_writer.hpp"
#include "vault/vault_writer.hpp"

namespace quorvell::engine {

// The note one record gets, as its section composes it.
struct RecordNote {
  NoteDraft draft;
  std::string content;
  // Added to the answer beside `rel_path` and `doc_id`.
  nlohmann::json answer_extra = nlohmann::json::object();
};

// Composes a record's note; may wait on a model, so it runs outside every lock.
using ComposeNote = std::function<RecordNote(const nlohmann::json& record)>;

// Writes the vault note of a record of one collection and links it through the record's
// `obsidian_note_id`: 201 {rel_path, doc_id, ...}. A 409 when no vault is set, while the
// record's note still exists, or while its note is being written; a 404 for an unknown record.
class RecordNotes {
 public:
  RecordNotes(VaultWriter& vault, std::shared_ptr<RecordWriter> records)
      : vault_(vault), records_(std::move(records)) {}

  [[nodiscard]] ApiResult write(const std::string& id, const ComposeNote& compose);

 private:
  [[nodiscard]] bool claim(const std::string& id);
  void release(const std::string& id);

  VaultWriter& vault_;
  std::shared_ptr<RecordWriter> records_;
  std::mutex mutex_;
  std::set<std::string> writing_;
};

}  // namespace quorvell::engine
