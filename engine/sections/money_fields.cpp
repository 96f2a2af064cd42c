/*
 * Normalises one currency field of a JSON record, reading a missing or non-string value as CNY.
 */
#include "sections/money_fields.hpp"

#include "sections/currencies.hpp"

namespace quorvell::engine {

std::expected<nlohmann::json, ApiError> with_currency_code(nlohmann::json record,
                                                           const std::string& field) {
  const auto& sent = record[field];
  // Any non-string value, not only null, is read as CNY; operator[] on a missing key first inserts
  // a null there.
  auto code = currency_code(sent.is_string() ? sent.get<std::string>() : "CNY");
  if (!code) {
    return std::unexpected(
        bad_request({"字段 " + field + " 必须是以下之一：CNY, USD, HKD, EUR。",
                     "Field " + field + " must be one of: CNY, USD, HKD, EUR."}));
  }
  // The code currency_code returned replaces what was sent.
  record[field] = *code;
  return record;
}

}  // namespace quorvell::engine
