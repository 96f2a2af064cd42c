#pragma once

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/collection.hpp"
#include "core/record_id.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// Stores the records of one declared collection in its own table and keeps the search index in
// step with them. Records go in and out as JSON objects with the collection's field types.
class CollectionStore {
 public:
  CollectionStore(Database& db, RecordIdGenerator& ids, const Collection& collection)
      : db_(db), ids_(ids), collection_(collection) {}

  // Creates the table and its indexes, or adds the columns and indexes declared since.
  [[nodiscard]] std::expected<void, std::string> ensure_table();

  // All records matching `filters` (field name -> value), in the collection's order.
  [[nodiscard]] std::expected<std::vector<nlohmann::json>, std::string> list(
      const std::map<std::string, std::string>& filters) const;
  // The record with `id`, or nullopt.
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> get(
      const std::string& id) const;
  // Stores a new record made of validated `values`; returns it with id and times.
  [[nodiscard]] std::expected<nlohmann::json, std::string> insert(const nlohmann::json& values);
  // Applies validated `changes`; the whole updated record, or nullopt for an unknown id.
  [[nodiscard]] std::expected<std::optional<nlohmann::json>, std::string> update(
      const std::string& id, const nlohmann::json& changes);
  // Deletes the record; false when there was none.
  [[nodiscard]] std::expected<bool, std::string> remove(const std::string& id);

  [[nodiscard]] const Collection& collection() const { return collection_; }
  [[nodiscard]] Database& database() const { return db_; }

 private:
  [[nodiscard]] nlohmann::json record_from_row(const Row& row) const;
  [[nodiscard]] std::expected<void, std::string> index(const nlohmann::json& record);
  [[nodiscard]] std::string order_clause() const;

  Database& db_;
  RecordIdGenerator& ids_;
  const Collection& collection_;
};

}  // namespace quorvell::engine
