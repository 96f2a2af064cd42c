#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "api/api_types.hpp"

namespace quorvell::engine {

// How a field is stored and what a client may send for it.
enum class FieldType { text, integer, number, boolean, json };

// Who may set a field: clients on create and update, clients on create only, or only the
// engine's own code (such as the result of a conversion).
enum class FieldAccess { writable, create_only, engine_only };

struct Field {
  std::string name = {};
  FieldType type = FieldType::text;
  // Must be sent (and, for text, not blank) when a record is created.
  bool required = false;
  bool nullable = true;
  // Stored on create when the field is not sent.
  nlohmann::json default_value = nullptr;
  // Allowed text values; empty allows any text.
  std::vector<std::string> choices = {};
  // Longest text accepted, in characters.
  std::size_t max_length = 200;
  // Smallest and largest number accepted, for integer and number fields.
  std::optional<double> min_value = std::nullopt;
  std::optional<double> max_value = std::nullopt;
  // Surrounding blanks are removed before checking and storing.
  bool trim = false;
  FieldAccess access = FieldAccess::writable;
};

// A list query parameter that filters on a field; `all_value` turns the filter off.
struct ListFilter {
  std::string parameter = {};
  std::string field = {};
  std::string all_value = "all";
};

struct SortKey {
  std::string field = {};
  bool descending = true;
};

// An index of a collection's table, for the queries that read it by more than its id:
// `columns` is the index's column and expression list, e.g. "status, unixepoch(due_at)".
struct TableIndex {
  std::string name = {};
  std::string columns = {};
};

// How records appear in the global search: the list they fill and the fields searched.
struct SearchSpec {
  std::string list = {};
  // The title is the first of these fields that holds text.
  std::vector<std::string> title_fields = {};
  std::vector<std::string> body_fields = {};
};

// The standard endpoints a collection offers.
struct Operations {
  bool list = true;
  bool create = true;
  bool read = true;
  bool update = true;
  bool remove = true;
};

// A kind of record the engine stores, declared as data: its table, fields with their checks and
// defaults, list order and filters, search fields and the area of its live events. Every record
// also has `id`, `created_at` and `updated_at`, made by the engine.
struct Collection {
  // The route under /api/v1, e.g. "inbox" or "agents/sessions".
  std::string route;
  std::string table;
  // The first part of the live events, e.g. "inbox" for "inbox.created".
  std::string event_area;
  // What the user reads when an id is unknown.
  Localized not_found;
  std::vector<Field> fields;
  // Records with a boolean `pinned` field come first; then these keys; then the newest id.
  std::vector<SortKey> order = {{"created_at", true}};
  std::vector<ListFilter> filters;
  // Made with the table, named "<table>_<name>"; one added to the list is made at the next start.
  std::vector<TableIndex> indexes;
  std::optional<SearchSpec> search;
  Operations operations;

  // The field called `name`, or nullptr.
  [[nodiscard]] const Field* field(const std::string& name) const;
};

// The stored values of a new record from a client's body: every writable field checked, defaults
// filled in, fields the record does not have ignored. A 400 naming the first bad field.
[[nodiscard]] std::expected<nlohmann::json, ApiError> validate_new_record(
    const std::vector<Field>& fields, const nlohmann::json& body);

// The changes a client's body makes: only the writable fields sent; null clears a nullable
// field; fields the record does not have are ignored. A 400 naming the first bad field.
[[nodiscard]] std::expected<nlohmann::json, ApiError> validate_changes(
    const std::vector<Field>& fields, const nlohmann::json& body);

}  // namespace quorvell::engine
