/*
 * Serves the inbox's three HTTP routes and registers its clipping converter and brief contributor.
 * A capture is validated twice from one body, once for its options and once for the collection's
 * fields. It may get the local rules' triage, is inserted and published, and is then handed to the
 * triage worker either queued or on the request thread. An edit and a conversion each read and
 * write the item inside one transaction. A conversion first runs any slow preparation outside it,
 * then re-reads the item as pending before converting. One ConvertingItems, shared by every call
 * of the convert route, turns away a second conversion of the same id while the first runs.
 */
#include "sections/inbox_routes.hpp"

#include <mutex>
#include <optional>
#include <set>

#include "core/clock.hpp"
#include "core/utf8.hpp"
#include "sections/inbox_rules.hpp"
#include "vault/front_matter.hpp"
#include "vault/note_file_name.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Row limit of the brief's review query: at most this many of the day's captures are listed,
// oldest first.
constexpr std::size_t kReviewedCaptures = 20;
// Cut applied by utf8_prefix to each review line after its line breaks became blanks.
constexpr std::size_t kCaptureLine = 80;

// The capture's own switches, read from the same body as the record by a separate
// validate_new_record pass. Both default to false, so a body naming neither is stored without any
// triage.
const std::vector<Field>& capture_options() {
  static const std::vector<Field> options = {
      {.name = "auto_triage",
       .type = FieldType::boolean,
       .nullable = false,
       .default_value = false},
      {.name = "async_triage",
       .type = FieldType::boolean,
       .nullable = false,
       .default_value = false},
  };
  return options;
}

// `target_type` must be one of inbox_target_types, so an unknown target fails validation before
// the item is claimed.
const std::vector<Field>& convert_fields() {
  static const std::vector<Field> fields = {
      {.name = "target_type", .required = true, .nullable = false, .choices = inbox_target_types()},
  };
  return fields;
}

// The rules' triage of a capture's values; queued for the model as well when one is routed.
void triage_by_rules_into(nlohmann::json& values, bool queue_for_model) {
  const Triage triage = triage_by_rules(values["raw_content"]);
  // A summary the capture already carried is kept; only a null one gets the rules' first sentence.
  if (values["ai_summary"].is_null()) values["ai_summary"] = triage.summary;
  values["ai_suggested_type"] = triage.suggested_type;
  values["ai_priority"] = triage.priority;
  values["triage_source"] = "local_rules";
  // The worker acts only on items still marked "queued"; "done" means the rules' result is final.
  values["triage_state"] = queue_for_model ? "queued" : "done";
}

ApiResult capture(CollectionStore& inbox, InboxTriageWorker& triage, const PublishEvent& publish,
                  const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  auto options = validate_new_record(capture_options(), *body);
  if (!options) return std::unexpected(options.error());
  auto values = validate_new_record(inbox.collection().fields, *body);
  if (!values) return std::unexpected(values.error());
  // Both conditions are needed. With `auto_triage` true but no model routed, the rules' result is
  // stored as "done" and nothing reaches the worker. model_routed reads the settings on each
  // capture.
  const bool queued = (*options)["auto_triage"] == true && triage.model_routed();
  if ((*options)["auto_triage"] == true) triage_by_rules_into(*values, queued);
  // The rules ran before the insert, so the stored row and the "inbox.created" event already carry
  // their triage.
  auto record = inbox.insert(*values);
  if (!record) return std::unexpected(internal_error(record.error()));
  const std::string id = (*record)["id"];
  publish("inbox.created", {{"id", id}});
  // Enqueued only after the insert, so the worker finds the row. If the in-memory queue is full,
  // the row stays "queued" and is picked up by a later refill.
  if (queued && (*options)["async_triage"] == true) triage.enqueue(id);
  // Synchronous triage: the model runs on this request's thread, then the row is read again so the
  // reply shows what settle stored. If the row is gone by then, the inserted record is returned.
  if (queued && (*options)["async_triage"] == false) {
    triage.triage_now(id);
    auto triaged = inbox.get(id);
    if (!triaged) return std::unexpected(internal_error(triaged.error()));
    if (*triaged) record = std::move(**triaged);
  }
  // 201 with either the inserted row or, after synchronous triage, the re-read one.
  return Reply{201, std::move(*record)};
}

// An edit of an item; one the model has yet to sort stops waiting, so the answer never
// overwrites what the user wrote.
ApiResult edit(CollectionStore& inbox, const PublishEvent& publish, const ApiRequest& request) {
  auto body = json_object_body(request);
  if (!body) return std::unexpected(body.error());
  auto changes = validate_changes(inbox.collection().fields, *body);
  if (!changes) return std::unexpected(changes.error());
  const std::string id = request.params.at("id");
  // The read of `triage_state` and the update share one transaction, as settle's own check and
  // write do. Otherwise a model answer could land between them.
  Transaction transaction(inbox.database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  auto item = inbox.get(id);
  if (!item) return std::unexpected(internal_error(item.error()));
  if (!*item) return std::unexpected(not_found(inbox.collection().not_found));
  // Only a non-empty change set ends the wait; an empty PATCH leaves the item queued for the
  // model.
  if ((**item)["triage_state"] == "queued" && !changes->empty()) (*changes)["triage_state"] = "done";
  auto updated = inbox.update(id, *changes);
  if (!updated) return std::unexpected(internal_error(updated.error()));
  if (auto committed = transaction.commit(); !committed) return std::unexpected(internal_error(committed.error()));
  // Published only after the commit succeeded.
  publish("inbox.updated", {{"id", id}});
  return Reply{200, std::move(**updated)};
}

// Items being converted right now: a second request for one of them is refused at once.
class ConvertingItems {
 public:
  bool claim(const std::string& id) {
    std::lock_guard lock(mutex_);
    // insert reports false when the id is already in the set, which is the refusal.
    return ids_.insert(id).second;
  }
  void release(const std::string& id) {
    std::lock_guard lock(mutex_);
    // Lets the next request convert this id.
    ids_.erase(id);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> ids_;
};

// The item `id` while it is still pending.
std::expected<nlohmann::json, ApiError> pending_item(CollectionStore& inbox, const std::string& id) {
  auto item = inbox.get(id);
  if (!item) return std::unexpected(internal_error(item.error()));
  if (!*item) return std::unexpected(not_found(inbox.collection().not_found));
  // A processed or archived item answers 409, not 404.
  if ((**item)["status"] != "pending") {
    return std::unexpected(
        conflict({"只能流转待处理的条目。", "Only pending items can be converted."}));
  }
  return std::move(**item);
}

// The converter of a target with slow work, after that work ran outside the transaction.
std::expected<std::optional<InboxConverter>, ApiError> prepared_converter(
    CollectionStore& inbox, const InboxConverters& converters, const std::string& id,
    const std::string& target) {
  // Targets without a preparer give an empty optional, and convert then falls back to the plain
  // converter. The preparer sees the item as read outside any transaction, so convert must read it
  // again.
  const InboxPreparer* preparer = converters.find_preparer(target);
  if (preparer == nullptr) return std::nullopt;
  auto item = pending_item(inbox, id);
  if (!item) return std::unexpected(item.error());
  auto converter = (*preparer)(*item);
  if (!converter) return std::unexpected(converter.error());
  return std::move(*converter);
}

ApiResult convert(CollectionStore& inbox, const InboxConverters& converters,
                  const PublishEvent& publish, const std::string& id, const std::string& target) {
  // Preparation runs before the transaction begins, so its slow work does not hold the transaction
  // open.
  auto prepared = prepared_converter(inbox, converters, id, target);
  if (!prepared) return std::unexpected(prepared.error());
  Transaction transaction(inbox.database());
  if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
  // Read again inside the transaction: the item may have been converted, archived or deleted while
  // preparation ran.
  auto item = pending_item(inbox, id);
  if (!item) return std::unexpected(item.error());
  Conversion made;
  // "archive" only changes the status; `made` stays default-constructed, so no entity is linked
  // and no extra events follow.
  nlohmann::json changes = {{"status", "archived"}};
  if (target != "archive") {
    // A prepared converter wins; otherwise the target's plain converter is looked up.
    const InboxConverter* converter = *prepared ? &**prepared : converters.find(target);
    // No converter for the target gives 409, and the transaction is never committed.
    if (converter == nullptr) {
      return std::unexpected(conflict({"该流转目标暂不可用：" + target + "。",
                                       "The conversion target " + target + " is not available."}));
    }
    auto converted = (*converter)(*item);
    if (!converted) return std::unexpected(converted.error());
    made = std::move(*converted);
    changes = {{"status", "processed"},
               {"converted_entity_type", target},
               {"converted_entity_id", made.entity_id}};
  }
  auto updated = inbox.update(id, changes);
  if (!updated) return std::unexpected(internal_error(updated.error()));
  if (auto committed = transaction.commit(); !committed)
    return std::unexpected(internal_error(committed.error()));
  // The inbox's own event goes first, then the converter's deferred events, all only after the
  // commit, so no listener hears of a conversion that was rolled back.
  publish("inbox.converted", {{"id", id}, {"target_type", target}, {"entity_id", made.entity_id}});
  for (const auto& pending : made.events) publish(pending.event, pending.payload);
  return Reply{200, std::move(**updated)};
}

// A text capture as a note in `<prefix>/Inbox/` (web addresses are clipped by the clipper).
InboxConverter clipping_converter(VaultWriter& vault) {
  return [&vault](const nlohmann::json& item) -> std::expected<Conversion, ApiError> {
    auto where = vault.locate();
    if (!where) return std::unexpected(where.error());
    const std::string text = item["raw_content"];
    // A non-empty string summary becomes the title; otherwise the first 60 characters of the raw
    // text are used.
    const std::string title = item["ai_summary"].is_string() && item["ai_summary"] != ""
                                  ? item["ai_summary"].get<std::string>()
                                  : utf8_prefix(text, 60);
    const std::string date = local_date(now_instant());
    NoteDraft draft{.folder = "Inbox",
                    .file_stem = note_file_stem(date + " " + title, date),
                    .title = title,
                    .doc_type = "inbox",
                    .tags = {"inbox"}};
    const std::string content = front_matter({{"type", "inbox"},
                                              {"title", title},
                                              {"source", item["source"]},
                                              {"captured", item["created_at"]},
                                              {"tags", {"inbox"}}}) +
                                "\n" + text + "\n";
    auto written = vault.create(*where, draft, content);
    if (!written) return std::unexpected(written.error());
    // The new note's doc_id is recorded as the converted entity's id; no extra events are
    // published.
    return Conversion{written->doc_id, {}};
  };
}

BriefContributor inbox_brief(std::shared_ptr<CollectionStore> inbox) {
  return {
      .fill = [inbox](const BriefDay&,
                      nlohmann::json& morning) -> std::expected<void, std::string> {
        auto rows = inbox->database().query(
            "SELECT COUNT(*) AS n FROM inbox_items WHERE status = 'pending'");
        if (!rows) return std::unexpected(rows.error());
        // COUNT(*) always yields one row, so front() has a row to read.
        morning["stats"]["pending_inbox"] = rows->front()["n"];
        return {};
      },
      .review = [inbox](const BriefDay& day,
                        bool english) -> std::expected<std::vector<ReviewSection>, std::string> {
        // Half-open window [start, end) over the day. The bounds are the raw counts of the day's
        // time points and are compared with unixepoch(created_at).
        auto rows = inbox->database().query(
            "SELECT raw_content, ai_summary FROM inbox_items WHERE unixepoch(created_at) >= ? AND "
            "unixepoch(created_at) < ? "
            "ORDER BY created_at LIMIT ?",
            {day.today.start.time_since_epoch().count(), day.today.end.time_since_epoch().count(),
             static_cast<std::int64_t>(kReviewedCaptures)});
        if (!rows) return std::unexpected(rows.error());
        ReviewSection section{english ? "Captured today" : "今日收集", {}};
        for (const auto& row : *rows) {
          // A string summary is preferred; a null one falls back to the raw capture text.
          const auto& shown =
              row["ai_summary"].is_string() ? row["ai_summary"] : row["raw_content"];
          std::string line = shown.get<std::string>();
          // Line breaks become blanks so each capture stays on one review line.
          for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
          section.lines.push_back(utf8_prefix(line, kCaptureLine));
        }
        // Always one section, with no lines on a day without captures.
        return std::vector<ReviewSection>{section};
      },
  };
}

}  // namespace

void add_inbox_routes(Router& router, std::shared_ptr<CollectionStore> inbox, InboxTriageWorker& triage,
                      InboxConverters& converters, BriefContributors& brief, VaultWriter& vault,
                      PublishEvent publish) {
  // Registered under "obsidian_clipping", one of the six targets, so convert can find it by that
  // name.
  converters.add("obsidian_clipping", clipping_converter(vault));
  brief.add(inbox_brief(inbox));
  router.add(verb::post, "/api/v1/inbox", [inbox, &triage, publish](const ApiRequest& request) {
    return capture(*inbox, triage, publish, request);
  });
  router.add(verb::patch, "/api/v1/inbox/{id}",
             [inbox, publish](const ApiRequest& request) { return edit(*inbox, publish, request); });
  // Created once per registration and captured by the convert lambda, so all its calls share one
  // set of ids.
  auto converting = std::make_shared<ConvertingItems>();
  router.add(verb::post, "/api/v1/inbox/{id}/convert",
             [inbox, &converters, publish, converting](const ApiRequest& request) -> ApiResult {
               auto body = json_object_body(request);
               if (!body) return std::unexpected(body.error());
               auto fields = validate_new_record(convert_fields(), *body);
               if (!fields) return std::unexpected(fields.error());
               const std::string id = request.params.at("id");
               // Claimed after validation. A concurrent second request for the same id gets 409 at
               // once rather than waiting.
               if (!converting->claim(id)) {
                 return std::unexpected(
                     conflict({"该条目正在流转中。", "This item is already being converted."}));
               }
               auto answer = convert(*inbox, converters, publish, id, (*fields)["target_type"]);
               // Released on success and on every error that convert returns.
               converting->release(id);
               return answer;
             });
}

}  // namespace quorvell::engine
