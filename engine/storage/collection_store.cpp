#include "storage/collection_store.hpp"

#include <set>

#include "core/clock.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

const char* column_type(FieldType type) {
  switch (type) {
    case FieldType::integer:
    case FieldType::boolean:
      return "INTEGER";
    case FieldType::number:
      return "REAL";
    case FieldType::text:
    case FieldType::json:
      return "TEXT";
  }
  return "TEXT";
}

// The value as it goes into its column: JSON fields as their text, the rest as they are.
nlohmann::json column_value(const Field& field, const nlohmann::json& value) {
  if (field.type == FieldType::json && !value.is_null()) return value.dump();
  return value;
}

// Titles in the index are cut to what a result line shows; the full text is in the body.
constexpr std::size_t kTitleLength = 200;

std::string text_of(const nlohmann::json& value) {
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace

std::expected<void, std::string> CollectionStore::ensure_table() {
  const auto& table = collection_.table;
  std::string create = "CREATE TABLE IF NOT EXISTS " + table +
                       " (id TEXT PRIMARY KEY, created_at TEXT NOT NULL, updated_at TEXT NOT NULL";
  for (const auto& field : collection_.fields) {
    create += ", " + field.name + " " + column_type(field.type);
  }
  create += ")";
  if (auto made = db_.exec(create); !made) return made;
  auto columns = db_.query("SELECT name FROM pragma_table_info(?)", {table});
  if (!columns) return std::unexpected(columns.error());
  std::set<std::string> existing;
  for (const auto& column : *columns) existing.insert(column["name"].get<std::string>());
  for (const auto& field : collection_.fields) {
    if (existing.contains(field.name)) continue;
    auto added = db_.exec("ALTER TABLE " + table + " ADD COLUMN " + field.name + " " +
                          column_type(field.type));
    if (!added) return added;
  }
  for (const auto& index : collection_.indexes) {
    auto made = db_.exec("CREATE INDEX IF NOT EXISTS " + table + "_" + index.name + " ON " + table +
                         " (" + index.columns + ")");
    if (!made) return made;
  }
  return {};
}

nlohmann::json CollectionStore::record_from_row(const Row& row) const {
  nlohmann::json record = nlohmann::json::object();
  record["id"] = row["id"];
  for (const auto& field : collection_.fields) {
    const auto& value = row[field.name];
    if (value.is_null()) {
      record[field.name] = nullptr;
    } else if (field.type == FieldType::boolean) {
      record[field.name] = value.get<std::int64_t>() != 0;
    } else if (field.type == FieldType::json) {
      record[field.name] = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
    } else {
      record[field.name] = value;
    }
  }
  record["created_at"] = row["created_at"];
  record["updated_at"] = row["updated_at"];
  return record;
}

std::string CollectionStore::order_clause() const {
  std::string order;
  auto add = [&order](const std::string& term) { order += (order.empty() ? "" : ", ") + term; };
  if (const Field* pinned = collection_.field("pinned"); pinned && pinned->type == FieldType::boolean) {
    add("COALESCE(pinned, 0) DESC");
  }
  for (const auto& key : collection_.order) add(key.field + (key.descending ? " DESC" : " ASC"));
  add("id DESC");
  return " ORDER BY " + order;
}

std::expected<std::vector<nlohmann::json>, std::string> CollectionStore::list(
    const std::map<std::string, std::string>& filters) const {
  std::string sql = "SELECT * FROM " + collection_.table;
  Params params;
  for (const auto& [field, value] : filters) {
    sql += (params.empty() ? " WHERE " : " AND ") + field + " = ?";
    params.emplace_back(value);
  }
  sql += order_clause();
  auto rows = db_.query(sql, params);
  if (!rows) return std::unexpected(rows.error());
  std::vector<nlohmann::json> records;
  records.reserve(rows->size());
  for (const auto& row : *rows) records.push_back(record_from_row(row));
  return records;
}

std::expected<std::optional<nlohmann::json>, std::string> CollectionStore::get(
    const std::string& id) const {
  auto rows = db_.query("SELECT * FROM " + collection_.table + " WHERE id = ?", {id});
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return std::nullopt;
  return record_from_row(rows->front());
}

std::expected<void, std::string> CollectionStore::index(const nlohmann::json& record) {
  if (!collection_.search) return {};
  auto removed = db_.execute("DELETE FROM search_index WHERE collection = ? AND record_id = ?",
                             {collection_.table, record["id"]});
  if (!removed) return std::unexpected(removed.error());
  std::string body;
  for (const auto& name : collection_.search->body_fields) {
    std::string text = text_of(record.value(name, nlohmann::json()));
    if (!text.empty()) body += (body.empty() ? "" : "\n") + text;
  }
  std::string title;
  for (const auto& name : collection_.search->title_fields) {
    title = text_of(record.value(name, nlohmann::json()));
    if (!title.empty()) break;
  }
  auto added = db_.execute(
      "INSERT INTO search_index (collection, record_id, title, body) VALUES (?, ?, ?, ?)",
      {collection_.table, record["id"], utf8_prefix(title, kTitleLength), body});
  if (!added) return std::unexpected(added.error());
  return {};
}

std::expected<nlohmann::json, std::string> CollectionStore::insert(const nlohmann::json& values) {
  nlohmann::json record = values;
  record["id"] = ids_.next();
  record["created_at"] = record["updated_at"] = now_iso();
  std::string columns = "id, created_at, updated_at";
  std::string marks = "?, ?, ?";
  Params params{record["id"], record["created_at"], record["updated_at"]};
  for (const auto& field : collection_.fields) {
    columns += ", " + field.name;
    marks += ", ?";
    params.push_back(column_value(field, record.value(field.name, nlohmann::json())));
  }
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto inserted = db_.execute("INSERT INTO " + collection_.table + " (" + columns + ") VALUES (" + marks + ")", params);
  if (!inserted) return std::unexpected(inserted.error());
  auto stored = get(record["id"].get<std::string>());
  if (!stored) return std::unexpected(stored.error());
  if (auto indexed = index(**stored); !indexed) return std::unexpected(indexed.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return **stored;
}

std::expected<std::optional<nlohmann::json>, std::string> CollectionStore::update(
    const std::string& id, const nlohmann::json& changes) {
  std::string assignments = "updated_at = ?";
  Params params{now_iso()};
  for (const auto& [name, value] : changes.items()) {
    const Field* field = collection_.field(name);
    if (field == nullptr) continue;
    assignments += ", " + name + " = ?";
    params.push_back(column_value(*field, value));
  }
  params.emplace_back(id);
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto changed = db_.execute("UPDATE " + collection_.table + " SET " + assignments + " WHERE id = ?", params);
  if (!changed) return std::unexpected(changed.error());
  if (*changed == 0) return std::nullopt;
  auto stored = get(id);
  if (!stored) return std::unexpected(stored.error());
  if (auto indexed = index(**stored); !indexed) return std::unexpected(indexed.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return stored;
}

std::expected<bool, std::string> CollectionStore::remove(const std::string& id) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  auto removed = db_.execute("DELETE FROM " + collection_.table + " WHERE id = ?", {id});
  if (!removed) return std::unexpected(removed.error());
  if (*removed == 0) return false;
  auto unindexed = db_.execute("DELETE FROM search_index WHERE collection = ? AND record_id = ?",
                               {collection_.table, id});
  if (!unindexed) return std::unexpected(unindexed.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return true;
}

}  // namespace quorvell::engine
