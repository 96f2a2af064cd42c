#include "sections/reminders.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

}  // namespace

void add_reminder_routes(Router& router, ReminderService& reminders) {
  router.add(verb::post, "/api/v1/reminders", [&reminders](const ApiRequest& request) -> ApiResult {
    auto body = json_object_body(request);
    if (!body) return std::unexpected(body.error());
    auto record = reminders.create(*body);
    if (!record) return std::unexpected(record.error());
    return Reply{201, std::move(*record)};
  });
  router.add(verb::patch, "/api/v1/reminders/{id}",
             [&reminders](const ApiRequest& request) -> ApiResult {
               auto body = json_object_body(request);
               if (!body) return std::unexpected(body.error());
               auto record = reminders.update(request.params.at("id"), *body);
               if (!record) return std::unexpected(record.error());
               return Reply{200, std::move(*record)};
             });
  router.add(verb::delete_, "/api/v1/reminders/{id}",
             [&reminders](const ApiRequest& request) -> ApiResult {
               if (auto removed = reminders.remove(request.params.at("id")); !removed)
                 return std::unexpected(removed.error());
               return Reply{204, nullptr};
             });
}

}  // namespace quorvell::engine
