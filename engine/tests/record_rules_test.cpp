// The collection layer's money and date fields, list keys with undated records last, and the
// rules a section adds to the standard writes: the check of the merged record and the follow-up
// inside the write's transaction.
#include <gtest/gtest.h>

#include "api/record_writer.hpp"
#include "storage/schema.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

// The order key compares only the first ten characters of due, its date part. So a value like
// 2027-01-01T23:00:00+08:00 sorts by its calendar day among plain dates, and records without a due
// date go after every dated one.
Collection ledger_collection() {
  Collection ledger;
  ledger.route = "ledger";
  ledger.table = "ledger";
  ledger.event_area = "ledger";
  ledger.not_found = {"未找到该条目。", "Entry not found."};
  ledger.fields = {
      {.name = "label", .nullable = false, .default_value = "", .trim = true},
      {.name = "amount", .type = FieldType::money, .min_value = 0},
      {.name = "due", .type = FieldType::date},
      {.name = "tag", .access = FieldAccess::engine_only},
  };
  ledger.order = {{.field = "substr(due, 1, 10)", .descending = false, .nulls_last = true}};
  return ledger;
}

class RecordRulesTest : public ::testing::Test {
 protected:
  // Order matters: the database is opened and migrated before the store that uses it, and
  // ensure_table creates the ledger table. The writer publishes by recording only each event's
  // name in events_.
  void SetUp() override {
    db_ = std::move(Database::open(home_.path() / "quorvell.db").value());
    ASSERT_TRUE(migrate_core_schema(*db_));
    store_ = std::make_shared<CollectionStore>(*db_, ids_, collection_);
    ASSERT_TRUE(store_->ensure_table());
    writer_ = std::make_unique<RecordWriter>(
        store_,
        [this](const std::string& event, const nlohmann::json&) { events_.push_back(event); });
  }

  // Returns the created record; on failure the error is reported, but an empty object is returned
  // so the test can go on.
  nlohmann::json create(const nlohmann::json& body) {
    auto made = writer_->create(body);
    EXPECT_TRUE(made) << (made ? "" : made.error().message.en);
    return made.value_or(nlohmann::json::object());
  }

  std::size_t stored_count() { return store_->list({}).value().size(); }

  // Members are destroyed in reverse order, so the writer and store go before the id generator and
  // database they use, and the temporary directory goes last.
  TempDir home_;
  Collection collection_ = ledger_collection();
  std::unique_ptr<Database> db_;
  RecordIdGenerator ids_;
  std::shared_ptr<CollectionStore> store_;
  std::unique_ptr<RecordWriter> writer_;
  std::vector<std::string> events_;
};

// In cents, ten times 0.1 gives 10 × 10 = 100, 19.99 gives 1999 and one thousand million gives
// 100,000,000,000. Adding 0.1 ten times in floating point does not give exactly 1, and typeof
// shows the column holds integers.
TEST_F(RecordRulesTest, MoneyIsStoredInMinorUnitsAndSumsExactly) {
  for (int i = 0; i < 10; ++i) create({{"amount", 0.1}});
  create({{"amount", 19.99}});
  create({{"amount", 1'000'000'000}});
  auto total =
      db_->query("SELECT SUM(amount) AS cents, typeof(amount) AS kind FROM ledger").value();
  EXPECT_EQ(total.front()["cents"], 100'000'000'000 + 100 + 1999);
  EXPECT_EQ(total.front()["kind"], "integer");
  // Clients read the amount as they sent it.
  EXPECT_EQ(create({{"amount", 19.99}})["amount"].dump(), "19.99");
  EXPECT_EQ(create({{"amount", 7}})["amount"], 7.0);
}

// Each body sets one bad field: 1.005 has three decimals, -0.01 is below the minimum of 0, "12" is
// a string rather than a number, 2027 is not a leap year, and 20270101 is a number rather than a
// date string.
TEST_F(RecordRulesTest, BadMoneyAndDatesAreRefusedNamingTheField) {
  const std::vector<std::pair<nlohmann::json, std::string>> refused = {
      {{{"amount", 1.005}}, "Field amount must have at most two decimals"},
      {{{"amount", 1'000'000'000.01}}, "Field amount must have at most two decimals"},
      {{{"amount", -0.01}}, "Field amount must be at least 0"},
      {{{"amount", "12"}}, "Field amount must be an amount"},
      {{{"due", "2027-02-29"}}, "Field due must be a date"},
      {{{"due", "tomorrow"}}, "Field due must be a date"},
      {{{"due", 20270101}}, "Field due must be a date"},
  };
  for (const auto& [body, detail] : refused) {
    auto made = writer_->create(body);
    ASSERT_FALSE(made) << body;
    EXPECT_EQ(made.error().status, 400u);
    EXPECT_TRUE(made.error().message.en.starts_with(detail))
        << body << ": " << made.error().message.en;
  }
  EXPECT_EQ(stored_count(), 0u);
  EXPECT_TRUE(create({{"due", " "}})["due"].is_null()) << "an emptied date input clears it";
  // 2028 is a leap year, and a full timestamp with its offset is kept exactly as sent.
  EXPECT_EQ(create({{"due", "2028-02-29T09:30:00+08:00"}})["due"], "2028-02-29T09:30:00+08:00");
}

// "early" is created after "late", so its first place comes from the date order and not from
// insertion order. "none" has no due date and ends last.
TEST_F(RecordRulesTest, UndatedRecordsComeLastWhicheverTheDirection) {
  create({{"label", "none"}});
  create({{"label", "late"}, {"due", "2027-03-01"}});
  create({{"label", "early"}, {"due", "2027-01-01T23:00:00+08:00"}});
  const auto records = store_->list({}).value();
  std::vector<std::string> labels;
  for (const auto& record : records) labels.push_back(record["label"]);
  EXPECT_EQ(labels, (std::vector<std::string>{"early", "late", "none"}));
}

// The check receives the merged record and the stored one, which is null on create. What it
// returns is what gets stored, and an error refuses the write with that error.
TEST_F(RecordRulesTest, CheckSeesTheMergedRecordNormalisesItOrRefusesTheWrite) {
  std::vector<nlohmann::json> seen;
  store_->set_rules(
      {.check = [&seen](nlohmann::json record,
                        const nlohmann::json& before) -> std::expected<nlohmann::json, ApiError> {
        seen.push_back({{"record", record}, {"before", before}});
        if (record["label"] == "forbidden")
          return std::unexpected(bad_request({"label 不行", "Field label is refused."}));
        // The suffix is appended on every write, so the later update turns the stored "a!" into
        // "a!!".
        record["label"] = record["label"].get<std::string>() + "!";
        record["tag"] = "checked";
        return record;
      }});
  auto made = create({{"label", "a"}, {"amount", 2.5}});
  EXPECT_EQ(made["label"], "a!");
  EXPECT_EQ(made["tag"], "checked");
  EXPECT_TRUE(seen.back()["before"].is_null());

  const std::string id = made["id"];
  auto changed = writer_->update(id, {{"amount", 3}});
  ASSERT_TRUE(changed);
  EXPECT_EQ(seen.back()["record"]["label"], "a!") << "the check sees the stored fields as well";
  // The merged record carries the newly sent amount, while before still holds the stored 2.5.
  EXPECT_EQ(seen.back()["record"]["amount"], 3);
  EXPECT_EQ(seen.back()["before"]["amount"], 2.5);
  EXPECT_EQ((*changed)["label"], "a!!");

  auto refused = writer_->update(id, {{"label", "forbidden"}, {"amount", 9}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message.en, "Field label is refused.");
  EXPECT_EQ(store_->get(id).value().value()["amount"], 3.0)
      << "nothing of a refused write is stored";
  EXPECT_FALSE(writer_->create({{"label", "forbidden"}}));
  EXPECT_EQ(stored_count(), 1u);
  // Only the successful create and update published anything; the two refused writes published
  // nothing.
  EXPECT_EQ(events_, (std::vector<std::string>{"ledger.created", "ledger.updated"}));
}

// The follow-up runs inside each write's transaction. Its events and the write's own event reach
// announce only after the commit, and announce takes the place of the writer's publish callback.
TEST_F(RecordRulesTest, FollowUpWritesInTheSameTransactionAndItsEventsFollowTheCommit) {
  ASSERT_TRUE(db_->exec("CREATE TABLE echoes (record_id TEXT, kind TEXT)"));
  std::vector<std::string> announced;
  store_->set_rules({
      .follow_up =
          [this](const RecordWrite& write) -> std::expected<std::vector<PendingEvent>, ApiError> {
        const bool deleting = write.kind == WriteKind::deleted;
        // On delete the test reads the record from before.
        const nlohmann::json& record = deleting ? write.before : write.record;
        if (record["label"] == "fails")
          return std::unexpected(bad_request({"失败", "Follow-up failed."}));
        auto echoed = db_->execute("INSERT INTO echoes VALUES (?, ?)",
                                   {record["id"], deleting                 ? "deleted"
                                                  : write.before.is_null() ? "created"
                                                                           : "updated"});
        if (!echoed) return std::unexpected(internal_error(echoed.error()));
        return std::vector<PendingEvent>{{"echo.written", {{"id", record["id"]}}}};
      },
      .announce =
          [&announced](const std::vector<PendingEvent>& events) {
            for (const auto& pending : events) announced.push_back(pending.event);
          },
  });
  const std::string id = create({{"label", "kept"}})["id"];
  ASSERT_TRUE(writer_->update(id, {{"amount", 1}}));
  ASSERT_TRUE(writer_->remove(id));
  // Each write's own event comes first, then its follow-up's event.
  EXPECT_EQ(announced,
            (std::vector<std::string>{"ledger.created", "echo.written", "ledger.updated",
                                      "echo.written", "ledger.deleted", "echo.written"}));
  EXPECT_TRUE(events_.empty()) << "the section's announce replaces plain publishing";

  // A failing follow-up undoes the record's own write.
  EXPECT_FALSE(writer_->create({{"label", "fails"}}));
  // The failing follow-up rolls back the ledger insert, and kept was already removed, so nothing
  // is stored.
  EXPECT_EQ(stored_count(), 0u);
  auto echoes = db_->query("SELECT kind FROM echoes ORDER BY rowid").value();
  // Three echoes come from kept's create, update and delete; the failed create added none.
  ASSERT_EQ(echoes.size(), 3u);
  EXPECT_EQ(echoes[2]["kind"], "deleted");
  EXPECT_EQ(writer_->remove(id).error().status, 404u);
}

}  // namespace
}  // namespace quorvell::engine::testing
