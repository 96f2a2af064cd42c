#include "sections/inbox.hpp"

namespace quorvell::engine {

Collection inbox_collection() {
  constexpr std::size_t kBody = 1 << 20;
  Collection inbox;
  inbox.route = "inbox";
  inbox.table = "inbox_items";
  inbox.event_area = "inbox";
  inbox.not_found = {"未找到该收件箱条目。", "Inbox item not found."};
  inbox.fields = {
      {.name = "source", .nullable = false, .default_value = "api", .max_length = 64, .trim = true,
       .access = FieldAccess::create_only},
      {.name = "content_type", .nullable = false, .default_value = "text", .max_length = 32,
       .trim = true, .access = FieldAccess::create_only},
      {.name = "raw_content", .required = true, .nullable = false, .max_length = kBody, .trim = true},
      {.name = "ai_summary", .max_length = kBody, .trim = true},
      {.name = "ai_suggested_type", .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "status",
       .nullable = false,
       .default_value = "pending",
       .choices = {"pending", "processed", "archived"}},
      {.name = "converted_entity_type", .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "converted_entity_id", .max_length = 64, .access = FieldAccess::engine_only},
      // How the item was sorted: a priority 0 (urgent) to 3, by "model" or "local_rules", and
      // whether sorting is "none", "queued" or "done".
      {.name = "ai_priority", .type = FieldType::integer, .access = FieldAccess::engine_only},
      {.name = "triage_source", .max_length = 32, .access = FieldAccess::engine_only},
      {.name = "triage_model", .access = FieldAccess::engine_only},
      {.name = "triage_state", .nullable = false, .default_value = "none", .access = FieldAccess::engine_only},
  };
  // A capture is sorted as it is stored, and an edit ends its wait for the model
  // (sections/inbox_routes.hpp).
  inbox.operations.create = false;
  inbox.operations.update = false;
  inbox.filters = {{.parameter = "status", .field = "status"}};
  // Today's brief counts the pending items.
  inbox.indexes = {{.name = "by_status", .columns = "status"}};
  inbox.search = SearchSpec{.list = "inbox",
                            .title_fields = {"ai_summary", "raw_content"},
                            .body_fields = {"raw_content", "ai_summary"}};
  return inbox;
}

}  // namespace quorvell::engine
