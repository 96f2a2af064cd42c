/*
 * Writes notes into the vault and keeps the notes index in step with them. create, replace and
 * rewrite each take index_.hold() for their whole run and open the target folder from the vault.
 * Each then writes the file and records it in vault_docs inside one Transaction before publishing
 * an event. create and replace register through registered, which takes title, type and tags from
 * the draft; rewrite keeps the existing doc id. Disk failures become 409s naming the relative
 * path, and database failures become internal errors.
 */
#include "vault/vault_writer.hpp"

#include <cerrno>
#include <cstring>

#include "api/router.hpp"
#include "vault/front_matter.hpp"
#include "vault/note_file_name.hpp"
#include "vault/vault_files.hpp"

namespace quorvell::engine {

namespace {

// More notes of one name than this in one folder means something else is wrong.
constexpr int kNameCandidates = 200;

// Maps the errno of a failed open or write to a short bilingual reason. EEXIST is what create
// reports after its last candidate name. Any unlisted code uses strerror for both languages.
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
    : db_(db), settings_(std::move(settings)), publish_(std::move(publish)), index_(db, ids) {}

std::expected<VaultLocation, ApiError> VaultWriter::locate() const {
  auto settings = settings_();
  if (!settings)
    return std::unexpected(internal_error("reading the settings: " + settings.error()));
  return locate_vault(*settings);
}

std::expected<WrittenNote, ApiError> VaultWriter::create(const VaultLocation& where,
                                                         const NoteDraft& draft,
                                                         const std::string& content) {
  // The hold lasts until return, so name probing, writing and registering are not interleaved with
  // another writer.
  auto held = index_.hold();
  const std::string folder_path = join_vault_path(where.prefix, draft.folder);
  auto folder = open_vault_folder(where.vault, path_segments(folder_path));
  if (!folder)
    return std::unexpected(
        unwritable(join_vault_path(folder_path, draft.file_stem + ".md"), folder.error()));
  // Tries the stem first, then numbered stems up to kNameCandidates. Passing false to
  // write_vault_file refuses an existing name, so EEXIST means the name is taken and the next
  // number is tried. Any other error, or EEXIST on candidate 200, ends with a 409 naming that
  // candidate.
  for (int n = 1;; ++n) {
    const std::string name = numbered_stem(draft.file_stem, n) + ".md";
    const std::string rel_path = join_vault_path(folder_path, name);
    auto written = write_vault_file(*folder, name, content, false);
    if (written) return registered(*folder, name, rel_path, draft, content);
    if (written.error() != EEXIST || n == kNameCandidates) {
      return std::unexpected(unwritable(rel_path, written.error()));
    }
  }
}

std::expected<WrittenNote, ApiError> VaultWriter::replace(
    const VaultLocation& where, const NoteDraft& draft,
    const std::function<std::string(const std::string&)>& compose) {
  auto held = index_.hold();
  const std::string folder_path = join_vault_path(where.prefix, draft.folder);
  const std::string name = draft.file_stem + ".md";
  const std::string rel_path = join_vault_path(folder_path, name);
  auto folder = open_vault_folder(where.vault, path_segments(folder_path));
  if (!folder) return std::unexpected(unwritable(rel_path, folder.error()));
  // A read failure is a 409 and nothing is written. compose only ever receives text that was
  // actually read.
  auto present = read_vault_file(*folder, name);
  if (!present) return std::unexpected(unwritable(rel_path, present.error()));
  const std::string content = compose(*present);
  // Passing true lets the write replace the existing file.
  if (auto written = write_vault_file(*folder, name, content, true); !written) {
    return std::unexpected(unwritable(rel_path, written.error()));
  }
  return registered(*folder, name, rel_path, draft, content);
}

std::expected<RewrittenNote, ApiError> VaultWriter::rewrite(const VaultLocation& where,
                                                            const std::string& doc_id,
                                                            const NoteRewrite& compose) {
  auto held = index_.hold();
  auto doc = index_.docs().find(doc_id);
  if (!doc) return std::unexpected(internal_error("reading the notes index: " + doc.error()));
  // A missing record and a record not marked indexable both answer as gone_note.
  if (!*doc || !(*doc)->facts.indexable) return std::unexpected(gone_note());
  const std::string& rel_path = (*doc)->facts.rel_path;
  auto present = index_.read_note(where, rel_path);
  if (!present) return std::unexpected(note_unreadable(present.error()));
  auto content = compose(present->content);
  if (!content) return std::unexpected(content.error());
  const std::string& name = present->entry.name;
  if (auto written = write_vault_file(present->folder, name, *content, true); !written)
    return std::unexpected(unwritable(rel_path, written.error()));
  // The entry is read again after the write, so the recorded facts describe the file now on disk,
  // hashed from the new content.
  auto entry = vault_file_entry(present->folder, name);
  if (!entry) return std::unexpected(unwritable(rel_path, entry.error()));
  NoteFacts note = note_facts(rel_path, *entry, &*content);
  Transaction transaction(db_);
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  // Passing doc_id keeps the note's existing id. Its new hash is recorded too.
  auto put = index_.docs().put(note.facts, note.search_text, doc_id, note.facts.content_sha256);
  if (!put) return std::unexpected(internal_error("registering the note " + rel_path + ": " + put.error()));
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  // Announced only after the commit succeeded.
  publish_("obsidian.updated", {{"id", doc_id}, {"rel_path", rel_path}});
  return RewrittenNote{doc_id, std::move(note), std::move(*content)};
}

std::expected<WrittenNote, ApiError> VaultWriter::registered(const FolderHandle& folder,
                                                             const std::string& name,
                                                             const std::string& rel_path,
                                                             const NoteDraft& draft,
                                                             const std::string& content) {
  auto failed = [&rel_path](const std::string& why) {
    return std::unexpected(internal_error("registering the note " + rel_path + ": " + why));
  };
  auto entry = vault_file_entry(folder, name);
  // The entry's error is an errno, turned into text with strerror.
  if (!entry) return failed(std::strerror(entry.error()));
  NoteFacts note = note_facts(rel_path, *entry, &content);
  // The draft's title, type and cleaned tags replace whatever fields note_facts took from the
  // file.
  note.facts.fields = {draft.title, draft.doc_type, clean_tags(draft.tags)};
  Transaction transaction(db_);
  if (!transaction.begun()) return failed(transaction.begun().error());
  // Queried inside the transaction before put to choose the event. A rel_path already present in
  // vault_docs, as when replace rewrites a known note, is announced as "obsidian.updated";
  // otherwise it is "obsidian.created".
  auto known = db_.query("SELECT id FROM vault_docs WHERE rel_path = ?", {rel_path});
  if (!known) return failed(known.error());
  // No id is passed in; the id that put returns is the one published and returned.
  auto id = index_.docs().put(note.facts, note.search_text, std::nullopt, note.facts.content_sha256);
  if (!id) return failed(id.error());
  if (auto committed = transaction.commit(); !committed) return failed(committed.error());
  publish_(known->empty() ? "obsidian.created" : "obsidian.updated",
           {{"id", *id}, {"rel_path", rel_path}});
  return WrittenNote{*id, rel_path};
}

}  // namespace quorvell::engine
