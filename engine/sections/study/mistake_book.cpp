/*
 * Handles the mistake notebook: creating mistakes, recording reviews and deleting them, with at
 * most one linked review reminder per mistake. Each write runs in a transaction on the mistake
 * store's database, and the reminder link is set inside the same transaction. Events are gathered
 * during the write and announced through ReminderService only after the commit succeeds. The
 * constructor also registers a callback, so that moving the reminder on the reminders side writes
 * the new time back as the mistake's next review.
 */
#include "sections/study/mistake_book.hpp"

#include "core/utf8.hpp"
#include "sections/study/profile_rules.hpp"
#include "sections/study/review_schedule.hpp"

namespace quorvell::engine::study {

namespace {

using boost::beast::http::verb;

// Builds the event name as "study." plus the verb, for example "study.created", tagged with kind
// "mistake".
PendingEvent mistake_event(const std::string& verb_name, const std::string& id) {
  return {"study." + verb_name, {{"id", id}, {"kind", "mistake"}}};
}

// An absent field takes the fallback, and a non-boolean value is a field error.
std::expected<bool, ApiError> flag(const nlohmann::json& body, const std::string& name, bool fallback) {
  const auto value = body.value(name, nlohmann::json(fallback));
  if (!value.is_boolean()) return std::unexpected(study_field_error(name, "必须是 true 或 false。", "must be true or false."));
  return value.get<bool>();
}

}  // namespace

MistakeBook::MistakeBook(std::shared_ptr<CollectionStore> mistakes, std::shared_ptr<StudyProfiles> profiles,
                         ReminderService& reminders)
    : mistakes_(std::move(mistakes)), profiles_(std::move(profiles)), reminders_(reminders) {
  // Registered under kMistakeReminderSource, so ReminderService calls it with the id of the
  // mistake whose reminder changed.
  reminders_.add_owner(kMistakeReminderSource, [store = mistakes_](const std::string& source_id, const nlohmann::json& trigger_at)
                                            -> std::expected<std::optional<PendingEvent>, std::string> {
    // A review reminder moved on the reminders page moves the review; a deleted one leaves it.
    if (!trigger_at.is_string()) return std::nullopt;
    // The reminder's new trigger time becomes the mistake's next_review_at as it is.
    auto updated = store->update(source_id, {{"next_review_at", trigger_at}});
    if (!updated) return std::unexpected(updated.error());
    // No mistake with that id was updated, so there is no event.
    if (!*updated) return std::nullopt;
    return mistake_event("updated", source_id);
  });
}

ApiResult MistakeBook::create(const nlohmann::json& sent) {
  // A mistake without a subject is a maths one, as the page's form starts.
  nlohmann::json body = sent;
  if (!body.contains("subject")) body["subject"] = "数学";
  // The fields are validated against the collection's own field definitions, after the default
  // subject has been added.
  auto values = validate_new_record(mistakes_->collection().fields, body);
  if (!values) return std::unexpected(values.error());
  // New mistakes get a review reminder unless create_reminder is false.
  auto reminder = flag(body, "create_reminder", true);
  if (!reminder) return std::unexpected(reminder.error());
  const auto profile_id = body.value("profile_id", nlohmann::json(""));
  // A profile_id that is not a string is resolved as "" instead of being rejected.
  auto profile = profiles_->resolve(profile_id.is_string() ? profile_id.get<std::string>() : "");
  if (!profile) return std::unexpected(profile.error());
  (*values)["profile_id"] = (*profile)["id"];
  Transaction transaction(mistakes_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto written = insert(std::move(*values), *reminder);
  if (!written) return std::unexpected(written.error());
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  // Events are announced after the commit, so listeners never hear of a write that was rolled
  // back.
  reminders_.announce(written->events);
  return Reply{201, std::move(written->record)};
}

// Sets the review state itself, overwriting any mastery_status, review_count or next_review_at in
// values. Callers must already hold an open transaction.
std::expected<MistakeBook::Written, ApiError> MistakeBook::insert(nlohmann::json values, bool create_reminder) {
  values["mastery_status"] = "unmastered";
  values["review_count"] = 0;
  // The first review is set for the evening one day from now.
  values["next_review_at"] = evening_in_days(now_instant(), 1);
  auto record = mistakes_->insert(values);
  if (!record) return std::unexpected(internal_error(record.error()));
  Written written{std::move(*record), {}};
  written.events.push_back(mistake_event("created", written.record["id"]));
  auto reminder = keep_reminder(written.record, create_reminder);
  if (!reminder) return std::unexpected(reminder.error());
  if (*reminder) written.events.push_back(**reminder);
  return written;
}

// Records one review result, then re-links the reminder to the new next_review_at.
ApiResult MistakeBook::review(const std::string& id, const nlohmann::json& body) {
  const auto passed = body.find("passed");
  // "passed" has no default and must be a boolean.
  if (passed == body.end() || !passed->is_boolean()) {
    return std::unexpected(study_field_error("passed", "必须是 true 或 false。", "must be true or false."));
  }
  // Defaults to false, so a review that does not ask for a reminder passes no reminder to
  // set_linked.
  auto reminder = flag(body, "create_reminder", false);
  if (!reminder) return std::unexpected(reminder.error());
  Transaction transaction(mistakes_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto stored = mistakes_->get(id);
  if (!stored) return std::unexpected(internal_error(stored.error()));
  if (!*stored) return std::unexpected(not_found(mistakes_->collection().not_found));
  // after_review computes the new schedule fields from the stored mistake, the result and the
  // current time.
  auto updated = mistakes_->update(id, after_review(**stored, passed->get<bool>(), now_instant()));
  if (!updated) return std::unexpected(internal_error(updated.error()));
  std::vector<PendingEvent> events{mistake_event("updated", id)};
  auto linked = keep_reminder(**updated, *reminder);
  if (!linked) return std::unexpected(linked.error());
  if (*linked) events.push_back(**linked);
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  reminders_.announce(events);
  return Reply{200, std::move(**updated)};
}

// The mistake row and its linked reminder are removed in one transaction, and a missing id returns
// 404.
ApiResult MistakeBook::remove(const std::string& id) {
  Transaction transaction(mistakes_->database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto removed = mistakes_->remove(id);
  if (!removed) return std::unexpected(internal_error(removed.error()));
  if (!*removed) return std::unexpected(not_found(mistakes_->collection().not_found));
  std::vector<PendingEvent> events{mistake_event("deleted", id)};
  // Passing nullopt asks set_linked for no linked reminder for this mistake.
  auto linked = reminders_.set_linked(kMistakeReminderSource, id, std::nullopt);
  if (!linked) return std::unexpected(linked.error());
  if (*linked) events.push_back(**linked);
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  reminders_.announce(events);
  return Reply{204, nullptr};
}

// A mistake has a reminder exactly when the last write asked for one and a review is due.
std::expected<std::optional<PendingEvent>, ApiError> MistakeBook::keep_reminder(const nlohmann::json& mistake, bool wanted) {
  // Stays nullopt unless a reminder is wanted and next_review_at is a string.
  std::optional<LinkedReminder> reminder;
  if (wanted && mistake["next_review_at"].is_string()) {
    // The title uses the first 60 characters of knowledge_point.
    reminder = LinkedReminder{.title = "错题复盘：" + utf8_prefix(mistake["knowledge_point"].get<std::string>(), 60),
                              .trigger_at = mistake["next_review_at"],
                              .rrule = std::nullopt,
                              .deep_link = "/study"};
  }
  return reminders_.set_linked(kMistakeReminderSource, mistake["id"], reminder);
}

// Each route turns the body into a JSON object first, except delete, which has no body.
void add_mistake_routes(Router& router, const std::shared_ptr<MistakeBook>& book) {
  router.add(verb::post, "/api/v1/study/mistakes", [book](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return book->create(*body);
  });
  router.add(verb::post, "/api/v1/study/mistakes/{id}/review", [book](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return book->review(request.params.at("id"), *body);
  });
  router.add(verb::delete_, "/api/v1/study/mistakes/{id}",
             [book](const ApiRequest& request) { return book->remove(request.params.at("id")); });
}

}  // namespace quorvell::engine::study
