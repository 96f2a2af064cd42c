// Study profiles and the overview over loopback, with a temporary home.
#include <gtest/gtest.h>

#include "event_socket.hpp"
#include "storage/database.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using boost::beast::http::verb;
using nlohmann::json;
using namespace std::chrono_literals;

// Each test gets its own temporary folder as HOME and its own engine. A "~" in materials_dir
// therefore resolves inside that folder, and no profile, file or database row carries over between
// tests.
class StudyProfilesTest : public ::testing::Test {
 protected:
  // user_home_ is declared before engine_, so it is built first and its path already exists when
  // it is handed to the engine as HOME; swapping the two fields would read a path that is not yet
  // constructed.
  StudyProfilesTest() : user_home_(), engine_({}, {{"HOME", user_home_.path().string()}}) {}

  // A null body sends no body at all. A status other than expected records a non-fatal failure
  // that shows the target and the reply, and an empty reply (such as a 204) comes back as a null
  // json instead of being parsed.
  json call(verb method, const std::string& target, const json& body = nullptr, unsigned expected = 200) {
    auto result = engine_.call(method, target, body.is_null() ? "" : body.dump(), {{"Content-Type", "application/json"}});
    EXPECT_EQ(result.status, expected) << target << " " << result.body;
    return result.body.empty() ? json() : result.json();
  }
  json profiles() { return call(verb::get, "/api/v1/study/profiles"); }
  json create(json body) { return call(verb::post, "/api/v1/study/profiles", std::move(body), 201); }
  // Builds a valid junior-stage body with two subjects. Tests change one field of it at a time, so
  // any refusal can only come from that field.
  static json child(const std::string& name) {
    return {{"name", name}, {"stage", "junior"}, {"grade", "初中七年级（初一）"}, {"subjects", {"数学", "物理"}}, {"is_active", true}};
  }

  TempDir user_home_;
  RunningEngine engine_;
};

// Only listing profiles happens here, yet a profile comes back, so the first read on a fresh home
// creates the default profile and one folder per default subject; the second listing proves this
// happens once.
TEST_F(StudyProfilesTest, FirstAccessMakesOneDefaultProfileWithItsSubjectFolders) {
  const json listed = profiles();
  ASSERT_EQ(listed.size(), 1u);
  const json& profile = listed[0];
  EXPECT_EQ(profile["name"], "小朋友");
  EXPECT_EQ(profile["stage"], "primary");
  EXPECT_EQ(profile["grade"], "小学五年级");
  EXPECT_EQ(profile["subjects"], json({"语文", "数学", "英语"}));
  EXPECT_EQ(profile["is_active"], true);
  EXPECT_EQ(profile["is_custom_dir"], false);
  // The default folder lies under the engine's home, not the user's HOME, which is why
  // is_custom_dir is false here.
  const fs::path folder = engine_.engine_home() / "study_materials";
  EXPECT_EQ(profile["materials_dir"], folder.string());
  for (const char* subject : {"语文", "数学", "英语"}) EXPECT_TRUE(fs::is_directory(folder / subject)) << subject;
  EXPECT_EQ(profiles().size(), 1u) << "made once";
  EXPECT_EQ(call(verb::get, "/api/v1/study/overview")["active_profile"]["id"], profile["id"]);
}

// Each case breaks one rule. The rules are: a name that is blank after trimming or 41 characters
// long; an unknown stage; a grade that is valid under primary but not under junior; an empty or
// non-array subject list; subjects that clash once trimmed; separators; a leading dot; a
// 21-character subject; 13 subjects; and a materials_dir that is relative, missing or not a
// string.
TEST_F(StudyProfilesTest, RefusesBadProfilesNamingTheField) {
  // The path is absolute but never created, so this case is refused because the folder does not
  // exist, not because the path is relative.
  const std::string missing = (user_home_.path() / "nowhere").string();
  auto with = [](const std::string& field, json value) {
    json body = child("乐乐");
    body[field] = std::move(value);
    return body.dump();
  };
  expect_refused(engine_, verb::post, "/api/v1/study/profiles",
                 {{with("name", "   "), "name"},
                  {with("name", std::string(41, 'a')), "name"},
                  {with("stage", "senior"), "stage"},
                  {with("grade", "小学五年级"), "grade"},
                  {with("subjects", json::array()), "subjects"},
                  {with("subjects", "数学"), "subjects"},
                  {with("subjects", {"数学", " 数学 "}), "subjects"},
                  {with("subjects", {"a/b"}), "subjects"},
                  {with("subjects", {"a\\b"}), "subjects"},
                  {with("subjects", {".hidden"}), "subjects"},
                  {with("subjects", {std::string(21, 'x')}), "subjects"},
                  {with("subjects", json::array({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"})), "subjects"},
                  {with("materials_dir", "relative/folder"), "materials_dir"},
                  {with("materials_dir", missing), "materials_dir"},
                  {with("materials_dir", 7), "materials_dir"}});
  EXPECT_EQ(profiles().size(), 1u) << "only the default profile exists";
}

// Creating a profile trims its name and subjects and expands "~" against HOME; the trailing slash
// of "~/school/" is gone in the stored path.
TEST_F(StudyProfilesTest, OneProfileIsActiveAndFoldersResolve) {
  const std::string first = profiles()[0]["id"];
  // The folder has to exist first, because a missing materials_dir is refused.
  fs::create_directories(user_home_.path() / "school");
  json body = child("  乐乐 ");
  body["materials_dir"] = "~/school/";
  body["subjects"] = {" 数学 ", "物理"};
  const json made = create(body);
  EXPECT_EQ(made["name"], "乐乐");
  EXPECT_EQ(made["subjects"], json({"数学", "物理"}));
  EXPECT_EQ(made["materials_dir"], (user_home_.path() / "school").string());
  EXPECT_EQ(made["is_custom_dir"], true);
  // Gathers the ids of all active profiles. Comparing the result with a one-element vector checks
  // that exactly one profile is active, not merely that the expected one is.
  auto active_ids = [&] {
    std::vector<std::string> ids;
    for (const auto& profile : profiles()) {
      if (profile["is_active"] == true) ids.push_back(profile["id"]);
    }
    return ids;
  };
  // The newly created profile takes the active flag away from the default one.
  EXPECT_EQ(active_ids(), std::vector<std::string>{made["id"]});
  call(verb::patch, "/api/v1/study/profiles/" + first, {{"is_active", true}});
  EXPECT_EQ(active_ids(), std::vector<std::string>{first});
  // Without profile_id the overview follows the active profile; with profile_id it reports that
  // profile even when it is inactive.
  EXPECT_EQ(call(verb::get, "/api/v1/study/overview")["active_profile"]["id"], first);
  EXPECT_EQ(call(verb::get, "/api/v1/study/overview?profile_id=" + made["id"].get<std::string>())["active_profile"]["id"],
            made["id"]);

  // An empty materials_dir reverts to the default folder under the engine home. Switching the
  // stage to primary replaces the junior grade with the first grade of the new stage.
  const json reset = call(verb::patch, "/api/v1/study/profiles/" + made["id"].get<std::string>(),
                          {{"materials_dir", ""}, {"stage", "primary"}});
  EXPECT_EQ(reset["is_custom_dir"], false);
  EXPECT_EQ(reset["materials_dir"], (engine_.engine_home() / "study_materials").string());
  EXPECT_EQ(reset["grade"], "小学一年级") << "a new stage starts at its first grade";
  // Now that the stage is primary, the junior grade is refused on its own.
  call(verb::patch, "/api/v1/study/profiles/" + made["id"].get<std::string>(), {{"grade", "初中七年级（初一）"}}, 400);
  call(verb::patch, "/api/v1/study/profiles/nope", {{"name", "x"}}, 404);
}

// The socket is opened before the delete so the event cannot be missed. The second profile is the
// active one, since it was created last.
TEST_F(StudyProfilesTest, DeletingKeepsTheLastProfileAndPassesTheActiveOne) {
  const std::string first = profiles()[0]["id"];
  const std::string second = create(child("乐乐"))["id"];
  EventSocket events(engine_.port(), "/api/v1/ws?token=" + engine_.token());
  call(verb::delete_, "/api/v1/study/profiles/" + second, nullptr, 204);
  // Waits up to 5 seconds for an event that mentions the deleted id.
  const auto event = events.event_about(second, 5s);
  ASSERT_TRUE(event);
  EXPECT_EQ((*event)["event"], "study.deleted");
  EXPECT_EQ((*event)["payload"]["kind"], "profile");
  EXPECT_EQ(profiles()[0]["is_active"], true) << "the remaining profile became active";
  // Deleting the only remaining profile is refused with a 400 whose detail contains the Chinese
  // term for a study profile.
  const json refused = call(verb::delete_, "/api/v1/study/profiles/" + first, nullptr, 400);
  EXPECT_NE(refused["detail"].get<std::string>().find("学习档案"), std::string::npos);
  call(verb::delete_, "/api/v1/study/profiles/" + second, nullptr, 404);
  // The refused delete and the delete of an already missing id must publish nothing, so after the
  // one study.deleted no further event may arrive within 300 ms.
  const auto [next, error] = events.next(300ms);
  EXPECT_FALSE(next) << "one event for the one change: " << next.value_or("");
}

// Writes rows straight into the engine's database file, then checks that the overview counts only
// this profile's rows that are not excluded.
TEST_F(StudyProfilesTest, OverviewCountsThisProfilesRecords) {
  const json profile = profiles()[0];
  const std::string id = profile["id"];
  const std::string other = create(child("乐乐"))["id"];
  {
    // The inner scope ends the direct database handle before the overview is requested over HTTP.
    auto db = Database::open(engine_.engine_home() / "quorvell.db");
    ASSERT_TRUE(db) << db.error();
    // Gives the current local time as an ISO string, used for created_at and updated_at.
    const std::string now = in(0s);
    auto material = [&](const std::string& material_id, const std::string& owner, const std::string& subject, int excluded) {
      ASSERT_TRUE((*db)->execute("INSERT INTO study_materials (id, profile_id, subject, title, rel_path, file_ext, file_size, "
                                 "file_mtime, excluded, created_at, updated_at) VALUES (?, ?, ?, 't', ?, '.pdf', 1, 0, ?, ?, ?)",
                                 {material_id, owner, subject, material_id + ".pdf", excluded, now, now}));
    };
    // Of m1 to m5, only m1, m2 and m3 count: m4 is excluded and m5 belongs to the other profile,
    // which gives materials_count 3.
    material("m1", id, "数学", 0);
    material("m2", id, "数学", 0);
    // 科学 is not among the default subjects, yet it still appears in materials_by_subject; the
    // profile's own subjects with no rows appear with 0.
    material("m3", id, "科学", 0);
    material("m4", id, "语文", 1);
    material("m5", other, "语文", 0);
    ASSERT_TRUE((*db)->execute("INSERT INTO study_quizzes (id, profile_id, title, subject, difficulty, created_at, updated_at) "
                               "VALUES ('q1', ?, 't', '数学', 'standard', ?, ?)",
                               {id, now, now}));
    auto mistake = [&](const std::string& mistake_id, const std::string& point, const std::string& status, const std::string& next) {
      ASSERT_TRUE((*db)->execute("INSERT INTO study_mistakes (id, profile_id, subject, knowledge_point, error_reason, question_text, "
                                 "mastery_status, review_count, next_review_at, created_at, updated_at) "
                                 "VALUES (?, ?, '数学', ?, 'concept', 'q', ?, 0, ?, ?, ?)",
                                 {mistake_id, id, point, status, next, now, now}));
    };
    // Traced: k1, k2 and k3 are not mastered, so 3 unmastered. Only k1 and k3 are both unmastered
    // and past their next_review_at (k2 is due in 48 hours), so 2 are due. Weak points count
    // non-mastered mistakes per knowledge point: 分数 has 2 (k1, k2), 小数 has 1 (k3), with the larger
    // count first.
    mistake("k1", "分数", "unmastered", in(-3600s));
    mistake("k2", "分数", "reviewing", in(48h));
    mistake("k3", "小数", "unmastered", in(-60s));
    mistake("k4", "小数", "mastered", in(-60s));
    mistake("k5", "小数", "mastered", in(-60s));
  }
  const json overview = call(verb::get, "/api/v1/study/overview?profile_id=" + id);
  EXPECT_EQ(overview["materials_count"], 3);
  EXPECT_EQ(overview["materials_by_subject"], json({{"语文", 0}, {"数学", 2}, {"英语", 0}, {"科学", 1}}));
  EXPECT_EQ(overview["quizzes_count"], 1);
  EXPECT_EQ(overview["unmastered_mistakes"], 3);
  EXPECT_EQ(overview["due_review_mistakes"], 2);
  EXPECT_EQ(overview["weak_points"], json::parse(R"([{"subject":"数学","knowledge_point":"分数","count":2},
                                                    {"subject":"数学","knowledge_point":"小数","count":1}])"));
  // An unknown profile_id gives 404 rather than an empty overview.
  call(verb::get, "/api/v1/study/overview?profile_id=unknown", nullptr, 404);
}

}  // namespace
}  // namespace quorvell::engine::testing
