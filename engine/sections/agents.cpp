#include "sections/agents.hpp"

namespace quorvell::engine {

Collection agent_session_collection() {
  Collection sessions;
  sessions.route = "agents/sessions";
  sessions.table = "agent_sessions";
  sessions.event_area = "agent";
  sessions.not_found = {"未找到该 Agent 会话。", "Agent session not found."};
  sessions.fields = {
      {.name = "title", .required = true, .nullable = false, .trim = true},
      {.name = "provider", .required = true, .nullable = false, .max_length = 32},
      {.name = "status",
       .nullable = false,
       .default_value = "idle",
       .choices = {"idle", "running", "waiting_approval", "done", "failed"},
       .access = FieldAccess::engine_only},
      {.name = "workspace_path", .required = true, .nullable = false, .max_length = 4096, .trim = true},
      {.name = "pending_approval", .type = FieldType::json, .access = FieldAccess::engine_only},
  };
  sessions.search = SearchSpec{.list = "agent_sessions",
                               .title_fields = {"title"},
                               .body_fields = {"workspace_path"}};
  sessions.operations = {.list = true, .create = false, .read = false, .update = false, .remove = false};
  return sessions;
}

}  // namespace quorvell::engine
