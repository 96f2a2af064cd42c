/*
 * Serves the Obsidian vault endpoints: a folder tree, reading one note, saving a note's tags and
 * body, and a full reindex. A read finds the note's path in the vault index, then reads the file
 * and replies with its parsed fields and a SHA-256 of the raw content. A save validates the body,
 * then VaultWriter::rewrite passes the current text to saved_note. The reply is the note read
 * back. Handlers hold a reference to services.vault, so it must outlive the router.
 */
#include "sections/obsidian.hpp"

#include <algorithm>
#include <cerrno>

#include "core/sha256.hpp"
#include "core/utf8.hpp"
#include "vault/note_parts.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

constexpr std::size_t kMostTags = 50;
constexpr std::size_t kTagCharacters = 100;

// The answer for a note read from disk.
std::expected<nlohmann::json, ApiError> doc_answer(const std::string& id, const std::string& rel_path,
                                                   const ReadNote& read) {
  // Content that is not UTF-8 is answered like a note that is gone, not as an internal error.
  if (!is_valid_utf8(read.content)) return std::unexpected(gone_note());
  const NoteParts parts = split_note(read.content);
  const NoteFields fields = note_fields(parts, note_stem(read.entry.name));
  // content_sha256 hashes the raw file bytes; a later save can send it back as base_sha256 so
  // saved_note can spot edits made elsewhere.
  return nlohmann::json{{"id", id},
                        {"title", fields.title},
                        {"rel_path", rel_path},
                        {"doc_type", fields.doc_type},
                        {"tags", fields.tags},
                        {"body", editable_body(parts)},
                        {"content_sha256", sha256_hex(read.content)}};
}

ApiResult read_doc(VaultWriter& vault, const std::string& id) {
  auto where = vault.locate();
  if (!where) return std::unexpected(where.error());
  auto doc = vault.index().docs().find(id);
  if (!doc) return std::unexpected(internal_error(doc.error()));
  // An unknown id and a document the index marks as not indexable both answer as gone.
  if (!*doc || !(*doc)->facts.indexable) return std::unexpected(gone_note());
  const std::string& rel_path = (*doc)->facts.rel_path;
  auto read = vault.index().read_note(*where, rel_path);
  if (!read) return std::unexpected(note_unreadable(read.error()));
  auto answer = doc_answer(id, rel_path, *read);
  if (!answer) return std::unexpected(answer.error());
  return Reply{200, *answer};
}

ApiResult tree(VaultWriter& vault, const ApiRequest& request) {
  nlohmann::json answer = {{"vault_configured", true}, {"total_docs", 0}, {"tree", nlohmann::json::array()}};
  auto where = vault.locate();
  // A missing vault is a normal 200 with vault_configured false; any other locate failure is also
  // a 200, with its message in vault_error in the request's language.
  if (!where && means_no_vault(where.error())) {
    answer["vault_configured"] = false;
    return Reply{200, answer};
  }
  if (!where) {
    answer["vault_error"] = where.error().message.pick(request.accept_language);
    return Reply{200, answer};
  }
  // A managed folder that is away shows the index as it was kept, with the reason.
  if (auto root = open_vault_folder(where->vault, path_segments(where->prefix), MissingFolders::fail);
      !root) {
    answer["vault_error"] = unavailable_vault(root.error()).pick(request.accept_language);
  }
  // The index's answer is merged over the defaults above with update, so keys it returns,
  // total_docs and tree included, replace them.
  auto built = vault.index().tree(*where);
  if (!built) return std::unexpected(internal_error(built.error()));
  answer.update(*built);
  return Reply{200, answer};
}

// The tags of a save: trimmed, a leading '#' dropped, empties and repeats dropped.
std::expected<std::vector<std::string>, ApiError> tags_of(const nlohmann::json& body) {
  const auto sent = body.find("tags");
  if (sent == body.end() || !sent->is_array()) {
    return std::unexpected(bad_request({"字段 tags 必须是文本列表。", "Field tags must be a list of texts."}));
  }
  // The count is checked before trimming and de-duplication, so 51 entries fail even when most are
  // blank.
  if (sent->size() > kMostTags) {
    return std::unexpected(bad_request({"标签最多 50 个。", "Field tags holds at most 50 tags."}));
  }
  std::vector<std::string> tags;
  for (const auto& item : *sent) {
    if (!item.is_string()) {
      return std::unexpected(bad_request({"字段 tags 必须是文本列表。", "Field tags must be a list of texts."}));
    }
    std::string tag = trim_blanks(item.get<std::string>());
    // Trimming runs before the '#' is removed, so "# x" is kept as " x"; only one '#' goes, so
    // "##x" becomes "#x".
    if (tag.starts_with('#')) tag.erase(0, 1);
    // Counted in characters, not bytes, after the '#' is removed.
    if (character_count(tag) > kTagCharacters) {
      return std::unexpected(bad_request({"每个标签最多 100 个字符。", "Each tag in tags has at most 100 characters."}));
    }
    for (char c : tag) {
      // Bytes below 0x20 and DEL are refused; every byte of a multi-byte UTF-8 character is 0x80
      // or above, so those pass.
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
        return std::unexpected(bad_request({"标签中不能有换行或控制字符。",
                                            "A tag in tags cannot hold line breaks or control characters."}));
      }
    }
    // The first occurrence keeps its place; a tag that ends up empty, such as a lone "#", is
    // dropped without an error.
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(std::move(tag));
  }
  return tags;
}

std::expected<std::optional<std::string>, ApiError> optional_text(const nlohmann::json& body,
                                                                  const std::string& field) {
  // Absent and null both mean not sent; any non-string value is a 400.
  const auto sent = body.find(field);
  if (sent == body.end() || sent->is_null()) return std::nullopt;
  if (!sent->is_string()) {
    return std::unexpected(bad_request({"字段 " + field + " 必须是文本。", "Field " + field + " must be text."}));
  }
  return sent->get<std::string>();
}

// The note's new text: the tags replaced in its front matter when they differ, the body when one
// was sent, every other byte as it was.
std::expected<std::string, ApiError> saved_note(const std::string& present,
                                                const std::vector<std::string>& tags,
                                                const std::optional<std::string>& body,
                                                const std::optional<std::string>& base_sha256) {
  // The hash is compared only when a body and a base hash are both sent; a tags-only save, or one
  // without base_sha256, overwrites whatever is there.
  if (body && base_sha256 && *base_sha256 != sha256_hex(present)) {
    return std::unexpected(conflict({"笔记在打开后已在别处修改，请刷新后再保存。",
                                     "The note was changed elsewhere since it was opened; reload it before saving."}));
  }
  NoteParts parts = split_note(present);
  // Tags are compared as ordered lists with those already in the front matter, so a reorder
  // rewrites them, while equal lists leave the front matter bytes untouched.
  if (tags != note_fields(parts, "").tags) {
    auto tagged = with_tags(std::move(parts), tags);
    if (!tagged) {
      // A 422 rather than a 400: the request itself is well formed, but the stored front matter
      // cannot be parsed.
      return std::unexpected(ApiError{422,
                                      {"笔记的 Frontmatter 无法解析，不能改写其中的标签。",
                                       "The note's front matter cannot be read, so its tags cannot be changed."}});
    }
    parts = std::move(*tagged);
  }
  if (body) parts = with_body(std::move(parts), *body);
  std::string note = join_note(parts);
  // The limit applies to the whole rebuilt note, so a body just under 1 MiB can still fail once
  // the front matter is added.
  if (static_cast<std::int64_t>(note.size()) > kLargestIndexedNote) {
    return std::unexpected(too_large({"笔记不能超过 1 MiB。", "A note can be at most 1 MiB."}));
  }
  return note;
}

ApiResult save_doc(VaultWriter& vault, const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  auto tags = tags_of(*body);
  if (!tags) return std::unexpected(tags.error());
  auto text = optional_text(*body, "body");
  if (!text) return std::unexpected(text.error());
  // A first check on the body alone, made before the vault is touched.
  if (*text && static_cast<std::int64_t>((*text)->size()) > kLargestIndexedNote) {
    return std::unexpected(too_large({"笔记正文不能超过 1 MiB。", "Field body can be at most 1 MiB."}));
  }
  auto base = optional_text(*body, "base_sha256");
  if (!base) return std::unexpected(base.error());
  auto where = vault.locate();
  if (!where) return std::unexpected(where.error());
  const std::string& id = request.params.at("id");
  // rewrite supplies the note's present text; saved_note's result, new text or error, goes back to
  // it.
  auto saved = vault.rewrite(*where, id, [&](const std::string& present) {
    return saved_note(present, *tags, *text, *base);
  });
  if (!saved) return std::unexpected(saved.error());
  // The reply is the note read back after saving, so it carries the new content hash.
  return read_doc(vault, id);
}

ApiResult reindex(VaultWriter& vault, const PublishEvent& publish) {
  auto where = vault.locate();
  if (!where) return std::unexpected(where.error());
  auto outcome = vault.index().rescan(*where, Reading::every_file);
  if (!outcome) return std::unexpected(outcome.error());
  // The counts of indexed and removed notes are both published as the event and returned as the
  // reply.
  const nlohmann::json counts = {{"indexed", outcome->indexed}, {"removed", outcome->removed}};
  publish("obsidian.reindexed", counts);
  return Reply{200, counts};
}

}  // namespace

void add_obsidian_routes(Router& router, EngineServices& services, PublishEvent publish) {
  VaultWriter& vault = services.vault;
  router.add(verb::get, "/api/v1/obsidian/tree",
             [&vault](const ApiRequest& request) { return tree(vault, request); });
  router.add(verb::get, "/api/v1/obsidian/docs/{id}",
             [&vault](const ApiRequest& request) { return read_doc(vault, request.params.at("id")); });
  router.add(verb::put, "/api/v1/obsidian/docs/{id}",
             [&vault](const ApiRequest& request) { return save_doc(vault, request); });
  router.add(verb::post, "/api/v1/obsidian/reindex",
             [&vault, publish](const ApiRequest&) { return reindex(vault, publish); });
}

}  // namespace quorvell::engine
