/*
 * Defines the business projects and contacts collections and adds the section's extra behaviour on
 * top of the standard endpoints. A contact's follow-up date and its reminder are kept in step both
 * ways. The contacts store's write rules set or clear the linked reminder on every contact write.
 * The "biz_contact" reminder owner rewrites the date when the reminder is moved or cleared
 * elsewhere. The follow-up-done route appends a dated line to the notes inside one transaction and
 * announces events only after commit. Inbox items become projects at stage "idea", and the brief
 * gains due follow-ups and active projects.
 */
#include "sections/business.hpp"

#include "api/record_writer.hpp"
#include "core/calendar.hpp"
#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "registries/inbox_title.hpp"
#include "reminders/dated_reminder.hpp"
#include "sections/business_brief.hpp"
#include "sections/business_notes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Character cap on notes_summary, used both as the field's max_length and as the limit checked
// after an append.
constexpr std::size_t kNotes = 20'000;
// Character cap on pain_point, also the length of raw inbox content copied into a converted
// project.
constexpr std::size_t kPainPoint = 5000;
constexpr std::size_t kNoteAppend = 500;
// Used when followup-done sends no next date: the next follow-up becomes today's local date plus
// seven days.
constexpr std::chrono::days kNextFollowUp{7};

// The follow-up reminder a contact wants now: 09:00 on its follow-up date.
std::optional<LinkedReminder> follow_up_reminder(const nlohmann::json& contact, Instant now) {
  // A contact without a stored follow-up day wants no reminder, so any linked one is cleared.
  auto day = stored_day(contact["next_followup_at"]);
  if (!day) return std::nullopt;
  // When no moment can be derived for that day relative to now, no reminder is wanted either.
  auto moment = dated_reminder_moment(*day, 0, now);
  if (!moment) return std::nullopt;
  return LinkedReminder{.title = "跟进 " + contact["name"].get<std::string>(),
                        .trigger_at = iso_local(*moment),
                        .rrule = std::nullopt,
                        .deep_link = "/business",
                        .severity = "normal"};
}

// The follow-up rule runs for each contact write. A delete reads the record as it was before and
// asks for no reminder, which clears the linked one. Other writes ask for the reminder the new
// record wants. set_linked yields at most one event: none means nothing changed. Announcing is a
// separate step, so callers can publish events after their transaction commits.
RecordRules contact_rules(ReminderService& reminders) {
  return {
      .follow_up = [&reminders](const RecordWrite& write)
          -> std::expected<std::vector<PendingEvent>, ApiError> {
        const bool deleted = write.kind == WriteKind::deleted;
        const nlohmann::json& contact = deleted ? write.before : write.record;
        auto wanted = deleted ? std::nullopt : follow_up_reminder(contact, now_instant());
        auto linked = reminders.set_linked("biz_contact", contact["id"].get<std::string>(), wanted);
        if (!linked) return std::unexpected(linked.error());
        if (!*linked) return std::vector<PendingEvent>{};
        return std::vector<PendingEvent>{**linked};
      },
      .announce =
          [&reminders](const std::vector<PendingEvent>& events) { reminders.announce(events); },
  };
}

// The body of POST business/contacts/{id}/followup-done: the line appended to the notes and the
// next follow-up date.
struct FollowUpDone {
  std::string note;
  std::string next_date;
};

// Builds the followup-done body. note_append is trimmed and capped at kNoteAppend; if it is absent
// or empty, a localized default is used instead. Example: an empty body with an English
// Accept-Language gives "Follow-up completed" and a next date of today plus seven days. A null
// next_followup_at is not a string, so it also falls back to that default.
std::expected<FollowUpDone, ApiError> follow_up_done_of(const ApiRequest& request, Instant now) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  static const std::vector<Field> fields = {
      {.name = "note_append", .max_length = kNoteAppend, .trim = true},
      {.name = "next_followup_at", .type = FieldType::date},
  };
  auto sent = validate_changes(fields, *body);
  if (!sent) return std::unexpected(sent.error());
  FollowUpDone done;
  const auto note = sent->value("note_append", nlohmann::json());
  done.note =
      note.is_string() && !note.get<std::string>().empty()
          ? note.get<std::string>()
          : (prefers_english(request.accept_language) ? "Follow-up completed" : "已完成跟进");
  const auto next = sent->value("next_followup_at", nlohmann::json());
  done.next_date =
      next.is_string() ? next.get<std::string>() : day_text(local_day(now) + kNextFollowUp);
  return done;
}

// Appends the dated line to the notes, stamps the contact and moves its follow-up and reminder.
ApiResult mark_follow_up_done(RecordWriter& contacts, const ApiRequest& request) {
  const Instant now = now_instant();
  auto done = follow_up_done_of(request, now);
  if (!done) return std::unexpected(done.error());
  // The read of the current notes and the write of the appended notes share one transaction, so
  // the append is not lost to a concurrent write. Every early return below leaves it uncommitted.
  Transaction transaction(contacts.store().database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto contact = contacts.store().get(request.params.at("id"));
  if (!contact) return std::unexpected(internal_error(contact.error()));
  if (!*contact) return std::unexpected(not_found(contacts.store().collection().not_found));
  const auto& notes = (**contact)["notes_summary"];
  // A null or missing summary counts as empty, so the first entry gets no leading newline.
  std::string summary = notes.is_string() ? notes.get<std::string>() : "";
  // Each entry is "YYYY-MM-DD note" on its own line. For example, "old" plus a note "called"
  // becomes "old", a newline, then today's date, a space and "called".
  summary += (summary.empty() ? "" : "\n") + day_text(local_day(now)) + " " + done->note;
  // The limit counts characters, not bytes. A full summary refuses the whole request rather than
  // truncating, so nothing is written.
  if (character_count(summary) > kNotes) {
    return std::unexpected(bad_request(
        {"沟通摘要已达上限，请先精简。", "The notes summary is full; shorten it first."}));
  }
  // Writing through the RecordWriter runs the contact rules, so the new next_followup_at also
  // moves the linked reminder.
  auto written = contacts.write(request.params.at("id"), {{"notes_summary", summary},
                                                          {"last_contact_at", iso_local(now)},
                                                          {"next_followup_at", done->next_date}});
  if (!written) return std::unexpected(written.error());
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  // Events go out only after commit, so listeners never see a change that was rolled back.
  contacts.announce(written->events);
  return Reply{200, std::move(written->record)};
}

// An inbox item as a new project: the summary (or the first line) as its title, stage "idea".
InboxConverter project_from_inbox(std::shared_ptr<RecordWriter> projects) {
  // The converter captures the writer's shared_ptr, so the writer stays alive for as long as the
  // inbox registry holds the converter. The values go through the projects collection's own
  // validation before the write, and the conversion reports the new id together with the write's
  // events.
  return [projects](const nlohmann::json& item) -> std::expected<Conversion, ApiError> {
    auto values = validate_new_record(
        projects->store().collection().fields,
        {{"title", inbox_item_title(item)},
         {"stage", "idea"},
         {"pain_point", utf8_prefix(item["raw_content"].get<std::string>(), kPainPoint)}});
    if (!values) return std::unexpected(values.error());
    auto made = projects->write(std::nullopt, std::move(*values));
    if (!made) return std::unexpected(made.error());
    return Conversion{made->record["id"], made->events};
  };
}

}  // namespace

// stage defaults to "idea" and must be one of its choices. Both money fields default to 0 and may
// not go below it. obsidian_note_id can be set only by the engine, not by clients.
Collection biz_project_collection() {
  Collection projects;
  projects.route = "business/projects";
  projects.table = "biz_projects";
  projects.event_area = "business";
  projects.not_found = {"未找到该商业项目。", "Business project not found."};
  projects.fields = {
      {.name = "title", .required = true, .nullable = false, .trim = true},
      {.name = "stage",
       .nullable = false,
       .default_value = "idea",
       .choices = {"idea", "research", "validating", "active", "paused", "archived"}},
      {.name = "pain_point", .max_length = kPainPoint, .trim = true},
      {.name = "monetization_model", .max_length = 500, .trim = true},
      {.name = "estimated_cost",
       .type = FieldType::money,
       .nullable = false,
       .default_value = 0,
       .min_value = 0},
      {.name = "actual_revenue",
       .type = FieldType::money,
       .nullable = false,
       .default_value = 0,
       .min_value = 0},
      {.name = "local_repo_path", .max_length = 1000, .trim = true},
      {.name = "next_action", .max_length = 1000, .trim = true},
      {.name = "obsidian_note_id", .max_length = 64, .access = FieldAccess::engine_only},
  };
  projects.filters = {{.parameter = "stage", .field = "stage"}};
  projects.search =
      SearchSpec{.list = "biz_projects",
                 .title_fields = {"title"},
                 .body_fields = {"title", "pain_point", "monetization_model", "next_action"}};
  return projects;
}

// Contacts are listed by the date part of next_followup_at, soonest first, with contacts that have
// no date last, then by created_at. The index is built on the same substr expression used by this
// ordering and by the brief's due query.
Collection biz_contact_collection() {
  Collection contacts;
  contacts.route = "business/contacts";
  contacts.table = "biz_contacts";
  contacts.event_area = "business";
  contacts.not_found = {"未找到该联系人。", "Contact not found."};
  contacts.fields = {
      {.name = "name", .required = true, .nullable = false, .trim = true},
      {.name = "role_or_company", .trim = true},
      {.name = "contact_channel", .trim = true},
      {.name = "next_followup_at", .type = FieldType::date},
      {.name = "last_contact_at", .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "notes_summary", .max_length = kNotes, .trim = true},
  };
  contacts.order = {
      {.field = "substr(next_followup_at, 1, 10)", .descending = false, .nulls_last = true},
      {.field = "created_at"}};
  contacts.indexes = {{.name = "by_followup", .columns = "substr(next_followup_at, 1, 10)"}};
  contacts.search =
      SearchSpec{.list = "biz_contacts",
                 .title_fields = {"name"},
                 .body_fields = {"name", "role_or_company", "contact_channel", "notes_summary"}};
  return contacts;
}

void add_business_routes(Router& router, const BusinessStores& stores, EngineServices& services,
                         const PublishEvent& publish) {
  ReminderService& reminders = *services.reminders;
  stores.contacts->set_rules(contact_rules(reminders));
  auto contacts = std::make_shared<RecordWriter>(stores.contacts, publish);
  auto projects = std::make_shared<RecordWriter>(stores.projects, publish);
  // When the reminder is moved, only its first ten characters (the date part) become the new
  // follow-up date; when it is cleared (non-string trigger_at), the date becomes null. A contact
  // that no longer exists yields no event.
  reminders.add_owner(
      "biz_contact",
      [contacts](const std::string& source_id, const nlohmann::json& trigger_at)
          -> std::expected<std::optional<PendingEvent>, std::string> {
        // The reminder moved or deleted on the reminders page moves or clears the follow-up date.
        nlohmann::json changes = {
            {"next_followup_at", trigger_at.is_string()
                                     ? nlohmann::json(trigger_at.get<std::string>().substr(0, 10))
                                     : nlohmann::json(nullptr)}};
        auto updated = contacts->store().update(source_id, changes);
        if (!updated) return std::unexpected(updated.error());
        if (!*updated) return std::nullopt;
        return PendingEvent{"business.updated", {{"id", source_id}}};
      });
  services.inbox_converters.add("biz_project", project_from_inbox(projects));
  // The brief contributor reads through the projects store's database, which also holds the
  // biz_contacts table it queries.
  services.brief.add(business_brief(stores.projects->database()));
  // The note writer captures the projects writer, and each request builds the note in the
  // requester's language.
  auto notes = std::make_shared<RecordNotes>(services.vault, projects);
  router.add(verb::post, "/api/v1/business/projects/{id}/note", [notes](const ApiRequest& request) {
    const bool english = prefers_english(request.accept_language);
    return notes->write(request.params.at("id"),
                        [english](const nlohmann::json& project) { return project_note(project, english); });
  });
  router.add(
      verb::post, "/api/v1/business/contacts/{id}/followup-done",
      [contacts](const ApiRequest& request) { return mark_follow_up_done(*contacts, request); });
}

}  // namespace quorvell::engine
