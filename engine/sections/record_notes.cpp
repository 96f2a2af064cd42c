#include "sections/record_notes.hpp"

namespace quorvell::engine {

namespace {

const Localized kNoteExists = {"该记录的笔记已存在，请直接打开。",
                               "This record's note already exists; open it instead."};
const Localized kNoteInProgress = {"这条记录的笔记正在生成，请稍候。",
                                   "This record's note is being written; please wait."};

}  // namespace

bool RecordNotes::claim(const std::string& id) {
  std::lock_guard lock(mutex_);
  return writing_.insert(id).second;
}

void RecordNotes::release(const std::string& id) {
  std::lock_guard lock(mutex_);
  writing_.erase(id);
}

ApiResult RecordNotes::write(const std::string& id, const ComposeNote& compose) {
  auto where = vault_.locate();
  if (!where) return std::unexpected(where.error());
  auto record = records_->store().get(id);
  if (!record) return std::unexpected(internal_error(record.error()));
  if (!*record) return std::unexpected(not_found(records_->store().collection().not_found));
  if (const auto& note_id = (**record)["obsidian_note_id"]; note_id.is_string()) {
    auto note = vault_.index().docs().find(note_id.get<std::string>());
    if (!note) return std::unexpected(internal_error(note.error()));
    if (*note) return std::unexpected(vault_conflict(kNoteExists));
  }
  if (!claim(id)) return std::unexpected(vault_conflict(kNoteInProgress));
  struct Release {
    RecordNotes& notes;
    const std::string& record_id;
    ~Release() { notes.release(record_id); }
  } released{*this, id};

  const RecordNote note = compose(**record);
  auto written = vault_.create(*where, note.draft, note.content);
  if (!written) return std::unexpected(written.error());
  auto linked = records_->write(id, {{"obsidian_note_id", written->doc_id}});
  if (!linked) return std::unexpected(linked.error());
  records_->announce(linked->events);
  nlohmann::json answer = {{"rel_path", written->rel_path}, {"doc_id", written->doc_id}};
  answer.update(note.answer_extra);
  return Reply{201, std::move(answer)};
}

}  // namespace quorvell::engine
