/*
 * Describes the ledger as a stored collection and adds its summary route. cost_collection sets the
 * fields, order, filter and index, with single reads and updates turned off. add_cost_routes
 * installs the check each entry passes before it is stored, then serves the summary through the
 * same store's database.
 */
#include "sections/costs.hpp"

#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "sections/cost_summary.hpp"
#include "sections/currencies.hpp"
#include "sections/money_fields.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Revenue comes in; everything else the ledger records goes out.
RecordRules cost_rules() {
  // The direction is derived only when the client left it null, so an explicit "in" on an expense
  // stays. `occurred_at` is stamped only when there is no earlier version, that is, on creation.
  return {.check = [](nlohmann::json entry,
                      const nlohmann::json& before) -> std::expected<nlohmann::json, ApiError> {
    if (entry["direction"].is_null()) {
      entry["direction"] = entry["category"] == "business_revenue" ? "in" : "out";
    }
    if (before.is_null()) entry["occurred_at"] = now_iso();
    // The currency text is normalised by with_currency_code before storing, so the summary's rate
    // lookup sees a known code.
    return with_currency_code(std::move(entry), "currency");
  }};
}

ApiResult summary(Database& db, const ApiRequest& request) {
  // The parameter goes through currency_code, so case does not matter and "rmb" is accepted as
  // CNY.
  auto code = currency_code(request.query_or("currency", "CNY"));
  if (!code) {
    return std::unexpected(bad_request({"参数 currency 必须是以下之一：CNY, USD, HKD, EUR。",
                                        "Parameter currency must be one of: CNY, USD, HKD, EUR."}));
  }
  auto answer = cost_summary(db, *code, now_instant());
  // A failed query is reported as an internal error carrying the database's message.
  if (!answer) return std::unexpected(internal_error(answer.error()));
  return Reply{200, std::move(*answer)};
}

}  // namespace

Collection cost_collection() {
  Collection costs;
  costs.route = "costs";
  costs.table = "cost_entries";
  costs.event_area = "costs";
  costs.not_found = {"未找到该笔收支。", "Ledger entry not found."};
  // `direction` is not required because the check fills it in, and `amount` must be at least 0.01.
  costs.fields = {
      {.name = "category",
       .required = true,
       .nullable = false,
       .choices = {"software_sub", "ai_api", "business_expense", "business_revenue"}},
      {.name = "title", .required = true, .nullable = false, .trim = true},
      {.name = "note", .max_length = 2000, .trim = true},
      {.name = "direction", .choices = {"in", "out"}},
      {.name = "amount",
       .type = FieldType::money,
       .required = true,
       .nullable = false,
       .min_value = 0.01},
      {.name = "currency", .max_length = 8, .trim = true},
      {.name = "occurred_at", .max_length = 64, .access = FieldAccess::engine_only},
  };
  costs.order = {{.field = "occurred_at"}};
  costs.filters = {{.parameter = "category", .field = "category"}};
  costs.indexes = {{.name = "by_direction", .columns = "direction, currency"}};
  // Entries can only be listed, created and deleted; there is no single read or update.
  costs.operations = {.read = false, .update = false};
  return costs;
}

void add_cost_routes(Router& router, std::shared_ptr<CollectionStore> costs) {
  // Rules are set on the shared store, so they also govern entries created through the
  // collection's own routes.
  costs->set_rules(cost_rules());
  router.add(
      verb::get, "/api/v1/costs/summary",
      [costs](const ApiRequest& request) { return summary(costs->database(), request); },
      Pace::quick);
}

}  // namespace quorvell::engine
