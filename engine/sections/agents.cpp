/*
 * Declares the agent sessions collection for the generic store and wires the agents section's own
 * HTTP routes to AgentService. The collection allows listing and search but turns off create,
 * read, update and remove, so sessions change only through the routes below. Each route takes the
 * {id} path parameter and the request's language where needed, then hands off to the service.
 * Routes with a body first parse it as a JSON object and answer that parse error unchanged.
 * Handlers capture the service by reference, so it must outlive the router.
 */
#include "sections/agents.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Routes whose handler takes the session id, the body and the request's language.
using SessionAction = ApiResult (agents::AgentService::*)(const std::string&, const nlohmann::json&, std::string_view);

// One member-function pointer lets prompt, approve and commit share the same body parsing and
// argument order.
Handler with_body(agents::AgentService& service, SessionAction action) {
  return [&service, action](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    // params.at throws when "id" is absent; every route built with with_body is registered under
    // `one`, whose pattern has {id}.
    return (service.*action)(request.params.at("id"), *body, request.accept_language);
  };
}

}  // namespace

Collection agent_session_collection() {
  Collection sessions;
  sessions.route = "agents/sessions";
  sessions.table = "agent_sessions";
  sessions.event_area = "agent";
  sessions.not_found = {"未找到该 Agent 会话。", "Agent session not found."};
  // title, provider and workspace_path are required; status starts as "idle" and only takes the
  // five listed values.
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
      // The tool's own conversation id (Codex thread, CodeBuddy session) and the running
      // tool's process, so a restarted engine can end a run it lost.
      {.name = "tool_session_id", .access = FieldAccess::engine_only},
      {.name = "run_pid", .type = FieldType::integer, .access = FieldAccess::engine_only},
      {.name = "run_pid_start", .type = FieldType::integer, .access = FieldAccess::engine_only},
  };
  // Sessions are found by title, with the workspace path searched as body text.
  sessions.search = SearchSpec{.list = "agent_sessions",
                               .title_fields = {"title"},
                               .body_fields = {"workspace_path"}};
  // Only the standard list stays on.
  sessions.operations = {.list = true, .create = false, .read = false, .update = false, .remove = false};
  return sessions;
}

void add_agent_routes(Router& router, agents::AgentService& service) {
  const std::string base = "/api/v1/agents";
  const std::string one = base + "/sessions/{id}";
  // The providers list always answers 200; there is no error path here.
  router.add(verb::get, base + "/providers", [&service](const ApiRequest& request) -> ApiResult {
    return Reply{200, service.providers(request.accept_language)};
  });
  router.add(verb::post, base + "/sessions", [&service](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    return service.create(*body, request.accept_language);
  });
  // The service's own result, error included, is the answer.
  router.add(verb::delete_, one, [&service](const ApiRequest& request) { return service.remove(request.params.at("id")); });
  router.add(verb::post, one + "/prompt", with_body(service, &agents::AgentService::prompt));
  router.add(verb::post, one + "/approve", with_body(service, &agents::AgentService::approve));
  router.add(verb::post, one + "/commit", with_body(service, &agents::AgentService::commit));
  router.add(verb::post, one + "/stop", [&service](const ApiRequest& request) {
    return service.stop(request.params.at("id"), request.accept_language);
  });
  router.add(verb::post, one + "/export-note", [&service](const ApiRequest& request) {
    return service.export_note(request.params.at("id"), request.accept_language);
  });
  // The logs route is the only one here registered with a Pace, quick.
  router.add(verb::get, one + "/logs", [&service](const ApiRequest& request) { return service.logs(request.params.at("id")); },
             Pace::quick);
  router.add(verb::get, one + "/diff", [&service](const ApiRequest& request) { return service.diff(request.params.at("id")); });
}

}  // namespace quorvell::engine
