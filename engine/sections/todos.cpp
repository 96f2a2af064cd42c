#include "sections/todos.hpp"

#include "core/utf8.hpp"
#include "sections/todo_brief.hpp"
#include "sections/todo_changes.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// 1 << 20, that is 1,048,576, is the description's max_length.
constexpr std::size_t kDescription = 1 << 20;

PendingEvent todo_event(const std::string& verb_name, const nlohmann::json& id) {
  return {"todo." + verb_name, {{"id", id}}};
}

// Applies a to-do write and its reminder in one transaction, then publishes their events.
class TodoWriter {
 public:
  TodoWriter(std::shared_ptr<CollectionStore> todos, ReminderService& reminders)
      : todos_(std::move(todos)), reminders_(reminders) {}

  ApiResult create(const nlohmann::json& body) {
    auto values = validate_new_record(todos_->collection().fields, body);
    if (!values) return std::unexpected(values.error());
    // create and update announce their own events and answer 201 or 200 with the stored record.
    return answered(write(std::nullopt, std::move(*values), true), 201);
  }

  ApiResult update(const std::string& id, const nlohmann::json& body) {
    auto sent = validate_changes(todos_->collection().fields, body);
    if (!sent) return std::unexpected(sent.error());
    return answered(write(id, std::move(*sent), true), 200);
  }

  // The to-do an inbox item becomes, inside the conversion's transaction.
  std::expected<Conversion, ApiError> from_inbox(const nlohmann::json& item) {
    // The inbox item is first mapped to a body, so it goes through the same field checks as a
    // client's POST.
    auto values = validate_new_record(todos_->collection().fields, todo_from_inbox(item));
    if (!values) return std::unexpected(values.error());
    // publish is false, so the events travel back in the Conversion for the inbox side to
    // announce.
    auto made = write(std::nullopt, std::move(*values), false);
    if (!made) return std::unexpected(made.error());
    return Conversion{made->record["id"], made->events};
  }

  ApiResult remove(const std::string& id) {
    // The deletion and the reminder unlinking are committed together in this one transaction.
    Transaction transaction(todos_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    auto removed = todos_->remove(id);
    if (!removed) return std::unexpected(internal_error(removed.error()));
    // A store failure is a 500, and a remove that finds no row is a 404.
    if (!*removed) return std::unexpected(not_found(todos_->collection().not_found));
    std::vector<PendingEvent> events{todo_event("deleted", id)};
    // Passing nullopt unlinks the to-do's reminder; its event is added only when set_linked
    // produced one.
    auto linked = reminders_.set_linked("todo", id, std::nullopt);
    if (!linked) return std::unexpected(linked.error());
    if (*linked) events.push_back(**linked);
    if (auto committed = transaction.commit(); !committed)
      return std::unexpected(internal_error(committed.error()));
    // Events are announced only after a successful commit, and the reply is 204 with no body.
    reminders_.announce(events);
    return Reply{204, nullptr};
  }

 private:
  // The stored record to answer with, and the events the write produced, in the order they are
  // announced.
  struct Written {
    nlohmann::json record;
    std::vector<PendingEvent> events;
  };

  static ApiResult answered(std::expected<Written, ApiError> written, unsigned status) {
    if (!written) return std::unexpected(written.error());
    return Reply{status, std::move(written->record)};
  }

  // The title prefers the trimmed AI summary, else the trimmed first line of raw_content (all of
  // it when there is no newline), cut by utf8_prefix to 200. The description is the full raw text,
  // and priority is ai_priority when it is an integer, else 2.
  static nlohmann::json todo_from_inbox(const nlohmann::json& item) {
    const std::string text = item["raw_content"];
    const std::string summary =
        item["ai_summary"].is_string() ? trim_blanks(item["ai_summary"].get<std::string>()) : "";
    const std::string first_line = trim_blanks(text.substr(0, text.find('\n')));
    return {{"title", utf8_prefix(summary.empty() ? first_line : summary, 200)},
            {"description", text},
            {"priority",
             item["ai_priority"].is_number_integer() ? item["ai_priority"] : nlohmann::json(2)}};
  }

  // Stores the to-do and its reminder in one transaction. With `publish` the events go out after
  // the commit; without, they are returned for the caller's transaction to publish.
  std::expected<Written, ApiError> write(const std::optional<std::string>& id, nlohmann::json sent,
                                         bool publish) {
    // One instant serves both the status rules and the reminder's past check, so both see the same
    // now.
    const Instant now = now_instant();
    Transaction transaction(todos_->database());
    if (!transaction.begun()) return std::unexpected(internal_error(transaction.begun().error()));
    std::optional<nlohmann::json> before;
    // For an update, the stored record is read inside the transaction, and a missing id is a 404
    // before any rule runs.
    if (id) {
      auto stored = todos_->get(*id);
      if (!stored) return std::unexpected(internal_error(stored.error()));
      if (!*stored) return std::unexpected(not_found(todos_->collection().not_found));
      before = std::move(*stored);
    }
    auto changes = todo_changes(before, std::move(sent), now);
    if (!changes) return std::unexpected(changes.error());
    std::expected<nlohmann::json, std::string> record = std::unexpected("");
    // Both branches fill record, either with the stored record or with the store's error.
    if (id) {
      auto updated = todos_->update(*id, *changes);
      record = updated ? std::expected<nlohmann::json, std::string>(**updated)
                       : std::unexpected(updated.error());
    } else {
      record = todos_->insert(*changes);
    }
    if (!record) return std::unexpected(internal_error(record.error()));
    const std::string record_id = (*record)["id"];
    // The to-do's event comes first and any reminder event after it.
    std::vector<PendingEvent> events{todo_event(id ? "updated" : "created", record_id)};
    // The reminder is refreshed only when touches_reminder finds a relevant change. It is built
    // from the stored record, so it reflects the merged values, and a nullopt from
    // reminder_of_todo unlinks it.
    if (touches_reminder(before, *changes)) {
      auto linked = reminders_.set_linked("todo", record_id, reminder_of_todo(*record, now));
      if (!linked) return std::unexpected(linked.error());
      if (*linked) events.push_back(**linked);
    }
    if (auto committed = transaction.commit(); !committed)
      return std::unexpected(internal_error(committed.error()));
    // Without publish, the events are only returned, for the caller to announce.
    if (publish) reminders_.announce(events);
    return Written{std::move(*record), std::move(events)};
  }

  std::shared_ptr<CollectionStore> todos_;
  ReminderService& reminders_;
};

}  // namespace

Collection todo_collection() {
  Collection todos;
  todos.route = "todos";
  todos.table = "todos";
  todos.event_area = "todo";
  todos.not_found = {"未找到该待办。", "To-do not found."};
  todos.fields = {
      {.name = "title", .required = true, .nullable = false, .trim = true},
      {.name = "description", .max_length = kDescription, .trim = true},
      {.name = "priority", .type = FieldType::integer, .nullable = false, .default_value = 2},
      {.name = "status", .nullable = false, .default_value = "todo", .choices = {"todo", "done"}},
      {.name = "due_at", .max_length = 64, .trim = true},
      {.name = "remind_at", .max_length = 64, .trim = true},
      {.name = "enable_reminder",
       .type = FieldType::boolean,
       .nullable = false,
       .default_value = false},
      {.name = "rrule", .max_length = 500, .trim = true},
      {.name = "completed_at", .access = FieldAccess::engine_only},
  };
  // Open first, then the same keys as kTodoOrderWithinStatus.
  todos.order = {
      {"status = 'done'", false},   {"priority", false},  {"due_at IS NULL", false},
      {"unixepoch(due_at)", false}, {"created_at", true},
  };
  // Lists can be filtered by the status query parameter.
  todos.filters = {{.parameter = "status", .field = "status"}};
  // Today's brief counts and lists by these without reading the other to-dos.
  todos.indexes = {
      {.name = "in_order", .columns = std::string("status, ") + kTodoOrderWithinStatus},
      {.name = "by_due", .columns = "status, unixepoch(due_at), priority"},
      {.name = "by_completion", .columns = "status, unixepoch(completed_at)"},
  };
  todos.search = SearchSpec{
      .list = "todos", .title_fields = {"title"}, .body_fields = {"title", "description"}};
  // Writes go through the to-do rules, which also keep the to-do's reminder.
  todos.operations = {.create = false, .update = false, .remove = false};
  return todos;
}

void add_todo_routes(Router& router, std::shared_ptr<CollectionStore> todos,
                     ReminderService& reminders, InboxConverters& converters,
                     BriefContributors& brief) {
  // One writer serves the routes and the inbox converter, so all these writes follow the same
  // rules.
  auto writer = std::make_shared<TodoWriter>(todos, reminders);
  converters.add("todo", [writer](const nlohmann::json& item) { return writer->from_inbox(item); });
  // The brief contributor reads the same store that the routes write.
  brief.add(todo_brief(todos));
  reminders.add_owner("todo",
                      [todos](const std::string& source_id, const nlohmann::json& trigger_at)
                          -> std::expected<std::optional<PendingEvent>, std::string> {
                        nlohmann::json changes = {{"remind_at", trigger_at}};
                        // A reminder deleted on the reminders page turns the to-do's switch off, so
                        // that the next edit of the to-do does not bring it back from `due_at`.
                        if (trigger_at.is_null()) changes["enable_reminder"] = false;
                        auto updated = todos->update(source_id, changes);
                        if (!updated) return std::unexpected(updated.error());
                        // A to-do that no longer exists yields no event instead of an error.
                        if (!*updated) return std::nullopt;
                        return todo_event("updated", source_id);
                      });
  router.add(verb::post, "/api/v1/todos", [writer](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return writer->create(*body);
  });
  router.add(verb::patch, "/api/v1/todos/{id}", [writer](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return writer->update(request.params.at("id"), *body);
  });
  // Deletion reads no body; the id comes from the path.
  router.add(verb::delete_, "/api/v1/todos/{id}", [writer](const ApiRequest& request) -> ApiResult {
    return writer->remove(request.params.at("id"));
  });
}

}  // namespace quorvell::engine
