/*
 * Sets up the software collection and its rules on every write: plain-text secrets in name,
 * account, vault reference or official address are refused, the official address must be http(s),
 * the currency code goes through with_currency_code, and a renewal anchor day is derived from the
 * renewal date. Each write's follow-up then sets, replaces or clears the entry's linked renewal
 * reminder and passes any reminder event on to be announced. add_software_routes installs these
 * rules on the store and builds one shared writer. That writer serves inbox conversions,
 * install-guide notes and the renewal roller it hands back.
 */
#include "sections/software.hpp"

#include "core/calendar.hpp"
#include "core/clock.hpp"
#include "registries/inbox_title.hpp"
#include "reminders/dated_reminder.hpp"
#include "sections/business_notes.hpp"
#include "sections/money_fields.hpp"
#include "sections/password_guard.hpp"
#include "web/url.hpp"

namespace quorvell::engine {

namespace {

using boost::beast::http::verb;

// Days before the renewal date that the reminder fires.
constexpr int kRenewalNoticeDays = 7;

ApiError secret_refused(const std::string& field) {
  return bad_request(
      {"字段 " + field +
           " 疑似包含明文密码或密钥，已拒绝保存。请把密码存进密码库，这里只填脱敏账号或密码库 "
           "URI。",
       "Field " + field +
           " seems to contain a plain-text password or secret key, so nothing was saved. "
           "Keep passwords in a password manager and enter only a masked account or vault URI "
           "here."});
}

// The password guard, the address and currency rules, and the renewal anchor.
std::expected<nlohmann::json, ApiError> checked_entry(nlohmann::json entry,
                                                      const nlohmann::json& before) {
  for (const char* field : {"name", "account_identifier", "vault_uri", "official_url"}) {
    // Each of these fields is checked only when it holds a string; a field that is null or not a
    // string is skipped.
    if (entry[field].is_string() && looks_like_secret(entry[field].get<std::string>())) {
      return std::unexpected(secret_refused(field));
    }
  }
  if (entry["official_url"].is_string() &&
      !is_http_address(entry["official_url"].get<std::string>())) {
    return std::unexpected(
        bad_request({"字段 official_url 须为 http:// 或 https:// 开头的网址，或留空。",
                     "Field official_url must be an http:// or https:// address, or empty."}));
  }
  auto renewal = stored_day(entry["next_renewal_at"]);
  // The anchor stored before this write is passed on only when the earlier record is an object
  // with an integer anchor, so a new entry starts without one.
  const auto anchor = before.is_object() && before["renewal_anchor_day"].is_number_integer()
                          ? std::optional<unsigned>(before["renewal_anchor_day"].get<unsigned>())
                          : std::nullopt;
  entry["renewal_anchor_day"] =
      renewal ? nlohmann::json(renewal_anchor(*renewal, anchor)) : nlohmann::json(nullptr);
  return with_currency_code(std::move(entry), "price_currency");
}

// The renewal reminder an entry wants now: 09:00 seven days before its renewal date.
std::optional<LinkedReminder> renewal_reminder(const nlohmann::json& entry, Instant now) {
  // An entry without a valid renewal date gets no reminder.
  auto renewal = stored_day(entry["next_renewal_at"]);
  if (!renewal) return std::nullopt;
  auto moment = dated_reminder_moment(*renewal, kRenewalNoticeDays, now);
  // When dated_reminder_moment gives no moment for this date and now, no reminder is set.
  if (!moment) return std::nullopt;
  // A one-off critical reminder opening the software page, titled like "续费 Name（day）".
  return LinkedReminder{
      .title = "续费 " + entry["name"].get<std::string>() + "（" + day_text(*renewal) + "）",
      .trigger_at = iso_local(*moment),
      .rrule = std::nullopt,
      .deep_link = "/software",
      .severity = "critical"};
}

RecordRules software_rules(ReminderService& reminders) {
  return {
      .check = checked_entry,
      .follow_up = [&reminders](const RecordWrite& write)
          -> std::expected<std::vector<PendingEvent>, ApiError> {
        // A deleted entry has no current record, so its id is taken from the record as it was
        // before the delete.
        const bool deleted = write.kind == WriteKind::deleted;
        const nlohmann::json& entry = deleted ? write.before : write.record;
        auto linked =
            reminders.set_linked("software", entry["id"].get<std::string>(),
                                 deleted ? std::nullopt : renewal_reminder(entry, now_instant()));
        if (!linked) return std::unexpected(linked.error());
        // An empty optional from set_linked means no reminder event to publish.
        if (!*linked) return std::vector<PendingEvent>{};
        return std::vector<PendingEvent>{**linked};
      },
      .announce =
          [&reminders](const std::vector<PendingEvent>& events) { reminders.announce(events); },
  };
}

// An inbox item as a new entry: the summary (or the first line) as its name.
InboxConverter software_from_inbox(std::shared_ptr<RecordWriter> software) {
  return [software](const nlohmann::json& item) -> std::expected<Conversion, ApiError> {
    // Validated as a new record of this collection, so the other fields get their defaults and the
    // name is checked like any client write.
    auto values = validate_new_record(software->store().collection().fields,
                                      {{"name", inbox_item_title(item)}});
    if (!values) return std::unexpected(values.error());
    // Written as a new record (no id), so the software rules above also run for inbox conversions.
    auto made = software->write(std::nullopt, std::move(*values));
    if (!made) return std::unexpected(made.error());
    // Answers the new entry's id with the write's events.
    return Conversion{made->record["id"], made->events};
  };
}

}  // namespace

Collection software_collection() {
  Collection software;
  software.route = "software";
  software.table = "software_items";
  software.event_area = "software";
  software.not_found = {"未找到该软件。", "Software entry not found."};
  software.fields = {
      {.name = "name", .required = true, .nullable = false, .trim = true},
      {.name = "category",
       .nullable = false,
       .default_value = "dev",
       .choices = {"dev", "ai", "productivity", "finance", "ops"}},
      {.name = "status",
       .nullable = false,
       .default_value = "active",
       .choices = {"active", "backup", "deprecated"}},
      {.name = "official_url", .max_length = 2000, .trim = true},
      {.name = "account_identifier", .trim = true},
      {.name = "vault_uri", .max_length = 1000, .trim = true},
      {.name = "billing_cycle",
       .nullable = false,
       .default_value = "free",
       .choices = {"free", "monthly", "yearly", "one_time"}},
      {.name = "price_amount",
       .type = FieldType::money,
       .nullable = false,
       .default_value = 0,
       .min_value = 0},
      {.name = "price_currency",
       .nullable = false,
       .default_value = "CNY",
       .max_length = 8,
       .trim = true},
      {.name = "next_renewal_at", .type = FieldType::date},
      {.name = "obsidian_note_id", .max_length = 64, .access = FieldAccess::engine_only},
      {.name = "renewal_anchor_day",
       .type = FieldType::integer,
       .access = FieldAccess::engine_only},
  };
  // The order field is used as written with its SQL collation, so names sort without regard to
  // case.
  software.order = {{.field = "name COLLATE NOCASE", .descending = false}};
  // The list query parameter "category" filters on the category field.
  software.filters = {{.parameter = "category", .field = "category"}};
  // The vault reference is left out: it says where a secret lives.
  software.search =
      SearchSpec{.list = "software_items",
                 .title_fields = {"name"},
                 .body_fields = {"name", "category", "official_url", "account_identifier"}};
  return software;
}

std::unique_ptr<RenewalRoller> add_software_routes(Router& router,
                                                   std::shared_ptr<CollectionStore> software,
                                                   EngineServices& services,
                                                   const PublishEvent& publish) {
  // The rules are installed on the store before the writer is made, so every write through the
  // writer goes through them.
  software->set_rules(software_rules(*services.reminders));
  // One writer is shared by inbox conversion, notes and the renewal roller.
  auto writer = std::make_shared<RecordWriter>(software, publish);
  services.inbox_converters.add("software", software_from_inbox(writer));
  auto notes = std::make_shared<RecordNotes>(services.vault, writer);
  router.add(
      verb::post, "/api/v1/software/{id}/note",
      [notes, gateway = services.gateway](const ApiRequest& request) {
        const bool english = prefers_english(request.accept_language);
        return notes->write(request.params.at("id"),
                            [&gateway, english](const nlohmann::json& entry) {
                              return software_guide_note(*gateway, entry, english);
                            });
      },
      Pace::outbound);
  return std::make_unique<RenewalRoller>(writer);
}

}  // namespace quorvell::engine
