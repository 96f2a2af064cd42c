#include "vault/vault_docs.hpp"

#include <nlohmann/json.hpp>

#include "core/clock.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

constexpr std::size_t kSearchTitleLength = 200;

StoredDoc doc_from_row(const Row& row) {
  std::vector<std::string> tags;
  auto parsed = nlohmann::json::parse(row["tags"].get<std::string>(), nullptr, false);
  if (parsed.is_array()) {
    for (const auto& tag : parsed) {
      if (tag.is_string()) tags.push_back(tag.get<std::string>());
    }
  }
  return {row["id"].get<std::string>(),
          {.rel_path = row["rel_path"].get<std::string>(),
           .fields = {row["title"].get<std::string>(), row["doc_type"].get<std::string>(),
                      std::move(tags)},
           .indexable = row["indexable"].get<std::int64_t>() != 0,
           .content_sha256 = row["content_sha256"].get<std::string>(),
           .size = row["size"].get<std::int64_t>(),
           .mtime_ns = row["mtime_ns"].get<std::int64_t>()}};
}

constexpr const char* kColumns =
    "id, rel_path, title, doc_type, tags, content_sha256, size, mtime_ns, indexable";

}  // namespace

std::expected<std::vector<StoredDoc>, std::string> VaultDocs::all() const {
  auto rows = db_.query(std::string("SELECT ") + kColumns + " FROM vault_docs");
  if (!rows) return std::unexpected(rows.error());
  std::vector<StoredDoc> docs;
  docs.reserve(rows->size());
  for (const auto& row : *rows) docs.push_back(doc_from_row(row));
  return docs;
}

std::expected<std::optional<StoredDoc>, std::string> VaultDocs::find(const std::string& id) const {
  auto rows = db_.query(std::string("SELECT ") + kColumns + " FROM vault_docs WHERE id = ?", {id});
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return std::nullopt;
  return doc_from_row(rows->front());
}

std::expected<std::string, std::string> VaultDocs::put(
    const DocFacts& facts, const std::string& search_text, const std::optional<std::string>& id,
    const std::optional<std::string>& written_sha256) {
  auto existing = id ? db_.query("SELECT id FROM vault_docs WHERE id = ?", {*id})
                     : db_.query("SELECT id FROM vault_docs WHERE rel_path = ?", {facts.rel_path});
  if (!existing) return std::unexpected(existing.error());
  const bool known = !existing->empty();
  const std::string record_id = known ? existing->front()["id"].get<std::string>() : ids_.next();
  if (known) {
    if (auto unindexed = unindex(record_id); !unindexed) return std::unexpected(unindexed.error());
  }
  nlohmann::json search_rowid;
  if (facts.indexable) {
    auto indexed = db_.execute(
        "INSERT INTO search_index (collection, record_id, title, body) VALUES (?, ?, ?, ?)",
        {kNotesSearchCollection, record_id, utf8_prefix(facts.fields.title, kSearchTitleLength),
         search_text});
    if (!indexed) return std::unexpected(indexed.error());
    search_rowid = static_cast<std::int64_t>(sqlite3_last_insert_rowid(db_.handle()));
  }
  const std::string now = now_iso();
  const std::string tags = nlohmann::json(facts.fields.tags).dump();
  const nlohmann::json written = written_sha256 ? nlohmann::json(*written_sha256) : nlohmann::json();
  std::expected<int, std::string> stored;
  if (!known) {
    stored = db_.execute(
        "INSERT INTO vault_docs (id, rel_path, title, doc_type, tags, sha256, content_sha256, size, "
        "mtime_ns, indexable, search_rowid, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {record_id, facts.rel_path, facts.fields.title, facts.fields.doc_type, tags,
         written_sha256.value_or(facts.content_sha256), facts.content_sha256, facts.size,
         facts.mtime_ns, facts.indexable ? 1 : 0, search_rowid, now, now});
  } else {
    stored = db_.execute(
        "UPDATE vault_docs SET rel_path = ?, title = ?, doc_type = ?, tags = ?, "
        "sha256 = COALESCE(?, sha256), content_sha256 = ?, size = ?, mtime_ns = ?, indexable = ?, "
        "search_rowid = ?, updated_at = ? WHERE id = ?",
        {facts.rel_path, facts.fields.title, facts.fields.doc_type, tags, written,
         facts.content_sha256, facts.size, facts.mtime_ns, facts.indexable ? 1 : 0, search_rowid,
         now, record_id});
  }
  if (!stored) return std::unexpected(stored.error());
  return record_id;
}

std::expected<void, std::string> VaultDocs::unindex(const std::string& id) {
  auto row = db_.query("SELECT search_rowid FROM vault_docs WHERE id = ?", {id});
  if (!row) return std::unexpected(row.error());
  if (row->empty()) return {};
  const nlohmann::json& rowid = row->front()["search_rowid"];
  // Records from before the row was kept are found by their id, the slow way.
  auto removed = rowid.is_null()
                     ? db_.execute("DELETE FROM search_index WHERE collection = ? AND record_id = ?",
                                   {kNotesSearchCollection, id})
                     : db_.execute("DELETE FROM search_index WHERE rowid = ?", {rowid});
  if (!removed) return std::unexpected(removed.error());
  return {};
}

std::expected<void, std::string> VaultDocs::touch(const std::string& id, std::int64_t size,
                                                  std::int64_t mtime_ns) {
  auto touched = db_.execute("UPDATE vault_docs SET size = ?, mtime_ns = ? WHERE id = ?",
                             {size, mtime_ns, id});
  if (!touched) return std::unexpected(touched.error());
  return {};
}

std::expected<void, std::string> VaultDocs::remove(const std::string& id) {
  if (auto unindexed = unindex(id); !unindexed) return unindexed;
  auto removed = db_.execute("DELETE FROM vault_docs WHERE id = ?", {id});
  if (!removed) return std::unexpected(removed.error());
  return {};
}

}  // namespace quorvell::engine
