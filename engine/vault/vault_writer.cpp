#include "vault/vault_writer.hpp"

#include <cerrno>
#include <cstring>

#include "api/router.hpp"
#include "core/clock.hpp"
#include "core/sha256.hpp"
#include "vault/front_matter.hpp"
#include "vault/note_file_name.hpp"
#include "vault/vault_files.hpp"

namespace quorvell::engine {

namespace {

// More notes of one name than this in one folder means something else is wrong.
constexpr int kNameCandidates = 200;

Localized reason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {"没有写入权限", "permission denied"};
    case EROFS:
      return {"文件系统只读", "the file system is read-only"};
    case ENOSPC:
    case EDQUOT:
      return {"磁盘空间不足", "the disk is full"};
    case ELOOP:
    case ENOTDIR:
    case EISDIR:
      return {"路径中有链接或不是普通文件", "a link or a non-file is in the way"};
    case EEXIST:
      return {"同名笔记太多", "too many notes have this name"};
    default:
      return {std::strerror(error), std::strerror(error)};
  }
}

ApiError unwritable(const std::string& rel_path, int error) {
  const Localized why = reason(error);
  return vault_conflict({"无法写入笔记 " + rel_path + "：" + why.zh + "。",
                         "Could not write the note " + rel_path + ": " + why.en + "."});
}

}  // namespace

VaultWriter::VaultWriter(Database& db, RecordIdGenerator& ids, SettingsLoader settings,
                         PublishEvent publish)
    : db_(db), ids_(ids), settings_(std::move(settings)), publish_(std::move(publish)) {}

std::expected<VaultLocation, ApiError> VaultWriter::locate() const {
  auto settings = settings_();
  if (!settings)
    return std::unexpected(internal_error("reading the settings: " + settings.error()));
  return locate_vault(*settings);
}

std::expected<WrittenNote, ApiError> VaultWriter::create(const VaultLocation& where,
                                                         const NoteDraft& draft,
                                                         const std::string& content) {
  std::lock_guard lock(writing_);
  const std::string folder_path = join_vault_path(where.prefix, draft.folder);
  auto folder = open_vault_folder(where.vault, path_segments(folder_path));
  if (!folder)
    return std::unexpected(
        unwritable(join_vault_path(folder_path, draft.file_stem + ".md"), folder.error()));
  for (int n = 1;; ++n) {
    const std::string name = numbered_stem(draft.file_stem, n) + ".md";
    const std::string rel_path = join_vault_path(folder_path, name);
    auto written = write_vault_file(*folder, name, content, false);
    if (written) return registered(rel_path, draft, content);
    if (written.error() != EEXIST || n == kNameCandidates) {
      return std::unexpected(unwritable(rel_path, written.error()));
    }
  }
}

std::expected<WrittenNote, ApiError> VaultWriter::replace(
    const VaultLocation& where, const NoteDraft& draft,
    const std::function<std::string(const std::string&)>& compose) {
  std::lock_guard lock(writing_);
  const std::string folder_path = join_vault_path(where.prefix, draft.folder);
  const std::string name = draft.file_stem + ".md";
  const std::string rel_path = join_vault_path(folder_path, name);
  auto folder = open_vault_folder(where.vault, path_segments(folder_path));
  if (!folder) return std::unexpected(unwritable(rel_path, folder.error()));
  auto present = read_vault_file(*folder, name);
  if (!present) return std::unexpected(unwritable(rel_path, present.error()));
  const std::string content = compose(*present);
  if (auto written = write_vault_file(*folder, name, content, true); !written) {
    return std::unexpected(unwritable(rel_path, written.error()));
  }
  return registered(rel_path, draft, content);
}

std::expected<WrittenNote, ApiError> VaultWriter::registered(const std::string& rel_path,
                                                             const NoteDraft& draft,
                                                             const std::string& content) {
  auto entry = record(rel_path, draft, content);
  if (!entry)
    return std::unexpected(
        internal_error("registering the note " + rel_path + ": " + entry.error()));
  publish_(entry->created ? "obsidian.created" : "obsidian.updated",
           {{"id", entry->id}, {"rel_path", rel_path}});
  return WrittenNote{entry->id, rel_path};
}

std::expected<VaultWriter::Registered, std::string> VaultWriter::record(
    const std::string& rel_path, const NoteDraft& draft, const std::string& content) {
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(transaction.begun().error());
  const std::string now = now_iso();
  const std::string tags = nlohmann::json(clean_tags(draft.tags)).dump();
  const std::string digest = sha256_hex(content);
  auto existing = db_.query("SELECT id FROM vault_docs WHERE rel_path = ?", {rel_path});
  if (!existing) return std::unexpected(existing.error());
  Registered entry;
  if (existing->empty()) {
    entry = {ids_.next(), true};
    auto inserted = db_.execute(
        "INSERT INTO vault_docs (id, rel_path, title, doc_type, tags, sha256, created_at, "
        "updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {entry.id, rel_path, draft.title, draft.doc_type, tags, digest, now, now});
    if (!inserted) return std::unexpected(inserted.error());
  } else {
    entry = {existing->front()["id"].get<std::string>(), false};
    auto updated = db_.execute(
        "UPDATE vault_docs SET title = ?, doc_type = ?, tags = ?, sha256 = ?, updated_at = ? WHERE "
        "id = ?",
        {draft.title, draft.doc_type, tags, digest, now, entry.id});
    if (!updated) return std::unexpected(updated.error());
  }
  if (auto committed = transaction.commit(); !committed) return std::unexpected(committed.error());
  return entry;
}

}  // namespace quorvell::engine
