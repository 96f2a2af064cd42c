// Model providers over HTTP: built-ins, keys kept only in the secrets file and shown masked,
// the default, routes, failover policy, quota, and the bad bodies every endpoint refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "llm/api_key_store.hpp"
#include "llm/llm_services.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

// Tests the provider endpoints over HTTP, plus `LlmServices` and `ApiKeyStore` used directly.
// `custom_provider` builds a valid body, and the refusal test changes one field of it at a time.
// The key tests check that a key is kept only in a 0600 secrets file and shown masked, and that it
// never shows up in answers, stdout or database files. Other tests cover the single default and
// what deleting it does to routes. They also check the failover and quota settings that are saved,
// the bodies each endpoint refuses, and how the secrets file survives a malformed file, loose
// permissions or a kill during a write.
const std::string kSecretKey = "sk-live-7f3a9c1e5b2d8f4a6c0e";

// Reads a file's raw bytes so a key can be searched for anywhere in it.
std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Returns the nine permission bits, or 0 when `stat` fails, so a missing file fails a 0600 check.
unsigned permissions_of(const std::filesystem::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777u;
}

// A body every create endpoint accepts, pointed by default at a loopback URL.
nlohmann::json custom_provider(const std::string& name, const std::string& base_url = "http://127.0.0.1:11434/v1") {
  return {{"name", name},
          {"vendor", "custom"},
          {"protocol", "openai_compatible"},
          {"base_url", base_url},
          {"models", {"qwen3:14b", "deepseek-r1:14b"}},
          {"default_model", "qwen3:14b"},
          {"is_enabled", true},
          {"is_default", false}};
}

TEST(LlmProviders, BuiltinsAreSeededOnceDisabledAndKeyless) {
  RunningEngine engine;
  auto providers = engine.call(verb::get, "/api/v1/llm/providers").json();
  // Six built-in providers, each disabled, without a key and on https.
  ASSERT_EQ(providers.size(), 6u);
  std::vector<std::string> vendors;
  for (const auto& provider : providers) {
    vendors.push_back(provider["vendor"]);
    EXPECT_EQ(provider["is_enabled"], false);
    EXPECT_EQ(provider["has_api_key"], false);
    EXPECT_TRUE(provider["base_url"].get<std::string>().starts_with("https://"));
  }
  EXPECT_EQ(vendors, (std::vector<std::string>{"deepseek", "glm", "qianwen", "chatgpt", "gemini", "claude"}));
  // The last two built-ins each use a protocol of their own.
  EXPECT_EQ(providers[4]["protocol"], "gemini");
  EXPECT_EQ(providers[5]["protocol"], "anthropic");
  EXPECT_EQ(providers[5]["default_model"], "claude-sonnet-5-5");

  // The user's own come after the built-ins, oldest first; a built-in cannot be deleted.
  const std::string first = engine.call(verb::post, "/api/v1/llm/providers", custom_provider("A").dump()).json()["id"];
  const std::string second = engine.call(verb::post, "/api/v1/llm/providers", custom_provider("B").dump()).json()["id"];
  providers = engine.call(verb::get, "/api/v1/llm/providers").json();
  ASSERT_EQ(providers.size(), 8u);
  EXPECT_EQ(providers[6]["id"], first);
  EXPECT_EQ(providers[7]["id"], second);
  // Deleting a built-in is refused with a conflict. Deleting an unknown id gives not found.
  EXPECT_EQ(engine.call(verb::delete_, "/api/v1/llm/providers/" + providers[0]["id"].get<std::string>()).status, 409u);
  EXPECT_EQ(engine.call(verb::delete_, "/api/v1/llm/providers/no-such-id").status, 404u);

  auto presets = engine.call(verb::get, "/api/v1/llm/presets").json();
  // The sixth preset has the same vendor as the sixth built-in.
  ASSERT_EQ(presets.size(), 6u);
  EXPECT_EQ(presets[5]["vendor"], "claude");
  EXPECT_TRUE(presets[5]["docs_url"].get<std::string>().starts_with("https://"));
}

TEST(LlmProviders, BuiltinsAreNotSeededAgainOnRestart) {
  TempDir home;
  {
    // The database is closed at the end of this block, before `home` removes its directory.
    auto db = Database::open(home.path() / "quorvell.db");
    ASSERT_TRUE(db);
    RecordIdGenerator ids;
    // Opening the services twice on the same database still lists six providers, so the built-ins
    // were added only once.
    for (int start = 0; start < 2; ++start) {
      auto services = llm::LlmServices::open(**db, ids, home.path(), Calendar::system());
      ASSERT_TRUE(services) << services.error();
      EXPECT_EQ((*services)->providers.list_answer()->size(), 6u);
    }
  }
}

TEST(LlmProviders, KeyIsOnlyInTheSecretsFileAndShownMasked) {
  ::testing::internal::CaptureStdout();
  std::string log;
  {
    RunningEngine engine;
    auto body = custom_provider("Vendor proxy", "https://llm.example.com/v1");
    // The key is sent with spaces around it. The mask ends with the key's real last four
    // characters, so the spaces were trimmed before saving.
    body["api_key"] = " " + kSecretKey + " ";
    auto created = engine.call(verb::post, "/api/v1/llm/providers", body.dump());
    ASSERT_EQ(created.status, 201u) << created.body;
    const std::string id = created.json()["id"];
    EXPECT_EQ(created.json()["has_api_key"], true);
    // A long key is masked to its first three and last four characters with four asterisks
    // between.
    EXPECT_EQ(created.json()["api_key_masked"], "sk-****6c0e");

    std::vector<std::string> answers = {created.body};
    answers.push_back(engine.call(verb::get, "/api/v1/llm/providers").body);
    // Omitting the key keeps it; a new key wins over clearing; clearing removes it.
    auto renamed = engine.call(verb::patch, "/api/v1/llm/providers/" + id, R"({"name": "Renamed", "is_default": true})");
    answers.push_back(renamed.body);
    EXPECT_EQ(renamed.json()["api_key_masked"], "sk-****6c0e");
    // When a patch sends both a new key and `clear_api_key`, the new key is saved. That key is
    // only 9 characters long, so its mask is just "****".
    auto rekeyed = engine.call(verb::patch, "/api/v1/llm/providers/" + id,
                               R"({"api_key": "short-key", "clear_api_key": true})");
    answers.push_back(rekeyed.body);
    EXPECT_EQ(rekeyed.json()["api_key_masked"], "****");
    answers.push_back(engine.call(verb::get, "/api/v1/llm/active-default").body);
    answers.push_back(engine.call(verb::get, "/api/v1/llm/failover").body);
    answers.push_back(engine.call(verb::get, "/api/v1/llm/feature-routing").body);
    // No answer may contain the original key, masked or not.
    for (const auto& answer : answers) EXPECT_EQ(answer.find(kSecretKey), std::string::npos) << answer;

    const auto secrets = engine.home() / "home" / "llm_secrets.json";
    // The secrets file can be read and written only by its owner.
    EXPECT_EQ(permissions_of(secrets), 0600u);
    // The new key is in the file and the old one is gone, so saving overwrote it.
    EXPECT_NE(file_bytes(secrets).find("short-key"), std::string::npos);
    EXPECT_EQ(file_bytes(secrets).find(kSecretKey), std::string::npos);
    // Clearing the key leaves an empty mask and `has_api_key` false.
    auto cleared = engine.call(verb::patch, "/api/v1/llm/providers/" + id, R"({"clear_api_key": true})").json();
    EXPECT_EQ(cleared["has_api_key"], false);
    EXPECT_EQ(cleared["api_key_masked"], "");

    for (const auto& entry : std::filesystem::directory_iterator(engine.home() / "home")) {
      if (entry.path().filename().string().starts_with("quorvell.db")) {
        EXPECT_EQ(file_bytes(entry.path()).find(kSecretKey), std::string::npos) << entry.path();
      }
    }
  }
  // The log is read only after the engine has been destroyed, so anything printed while it shut
  // down is checked too.
  log = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find(kSecretKey), std::string::npos);
}

TEST(LlmProviders, DefaultIsSoleAndDeletingItLeavesNone) {
  RunningEngine engine;
  auto unconfigured = engine.call(verb::get, "/api/v1/llm/active-default").json();
  // With no provider marked as default, nothing is configured.
  EXPECT_EQ(unconfigured["configured"], false);

  auto first = custom_provider("Local");
  first["is_default"] = true;
  const std::string a = engine.call(verb::post, "/api/v1/llm/providers", first.dump()).json()["id"];
  auto active = engine.call(verb::get, "/api/v1/llm/active-default").json();
  // The active default shows the provider together with its default model.
  EXPECT_EQ(active, (nlohmann::json{{"configured", true}, {"provider_id", a}, {"provider_name", "Local"}, {"model", "qwen3:14b"}}));

  auto second = custom_provider("Other");
  second["is_default"] = true;
  const std::string b = engine.call(verb::post, "/api/v1/llm/providers", second.dump()).json()["id"];
  int defaults = 0;
  // Creating a second provider as default takes the flag away from the first.
  for (const auto& provider : engine.call(verb::get, "/api/v1/llm/providers").json()) defaults += provider["is_default"] == true;
  EXPECT_EQ(defaults, 1);

  // A route pinned to the deleted provider follows the default again.
  auto pinned = engine.call(verb::put, "/api/v1/llm/feature-routing",
                            nlohmann::json{{"routes", {{{"feature", "inbox_triage"}, {"enabled", true},
                                                        {"provider_id", b}, {"model", "deepseek-r1:14b"}}}}}.dump());
  ASSERT_EQ(pinned.status, 200u) << pinned.body;
  // The routing answer lists 8 routes, even though only one was sent.
  EXPECT_EQ(pinned.json()[0]["effective_mode"], "pinned");
  EXPECT_EQ(pinned.json()[0]["effective_model"], "deepseek-r1:14b");
  EXPECT_EQ(pinned.json().size(), 8u);

  // Deleting the default leaves no default at all. The first provider does not get the flag back.
  EXPECT_EQ(engine.call(verb::delete_, "/api/v1/llm/providers/" + b).status, 204u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/active-default").json()["configured"], false);
  auto routes = engine.call(verb::get, "/api/v1/llm/feature-routing").json();
  // The route that was pinned to the deleted provider goes back to following the default, with no
  // model of its own.
  EXPECT_EQ(routes[0]["provider_id"], nullptr);
  EXPECT_EQ(routes[0]["effective_mode"], "default");
  EXPECT_EQ(routes[0]["effective_model"], nullptr);

  // A built-in turned default without a key is not usable, so nothing is configured.
  const std::string builtin = engine.call(verb::get, "/api/v1/llm/providers").json()[0]["id"];
  // The built-in has no key, so even enabled and marked as default it is not usable. That is why
  // nothing is configured and there are no failover candidates.
  ASSERT_EQ(engine.call(verb::patch, "/api/v1/llm/providers/" + builtin, R"({"is_default": true, "is_enabled": true})").status, 200u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/active-default").json()["configured"], false);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/failover").json()["candidates"], nlohmann::json::array());
}

TEST(LlmProviders, PolicyRoutesAndQuotaKeepWhatWasSaved) {
  RunningEngine engine;
  auto state = engine.call(verb::get, "/api/v1/llm/failover").json();
  // These are the failover settings before anything has been saved.
  EXPECT_EQ(state["config"], (nlohmann::json{{"auto_failover", true}, {"failover_in_chat", true},
                                             {"attempt_timeout_sec", 35}, {"cooldown_sec", 180}}));
  // Only the fields sent are changed. The settings are read back afterwards to show they were
  // stored.
  auto saved = engine.call(verb::put, "/api/v1/llm/failover", R"({"auto_failover": false, "attempt_timeout_sec": 10})");
  ASSERT_EQ(saved.status, 200u) << saved.body;
  EXPECT_EQ(saved.json()["config"]["attempt_timeout_sec"], 10);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/failover").json()["config"]["auto_failover"], false);

  auto quota = engine.call(verb::put, "/api/v1/llm/quota", R"({"monthly_token_limit": 5000000, "usd_to_cny_rate": 7.1})");
  ASSERT_EQ(quota.status, 200u) << quota.body;
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/quota").json()["monthly_token_limit"], 5000000);
  // The saved exchange rate shows up in the usage summary's quota section.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/usage/summary?days=30").json()["quota"]["usd_to_cny_rate"], 7.1);

  auto off = engine.call(verb::put, "/api/v1/llm/feature-routing",
                         R"({"routes": [{"feature": "software_guide", "enabled": false, "provider_id": null, "model": null}]})");
  ASSERT_EQ(off.status, 200u) << off.body;
  for (const auto& route : off.json()) {
    // Only the route that was sent is switched off. Every other route stays enabled.
    EXPECT_EQ(route["enabled"], route["feature"] != "software_guide") << route;
    if (route["feature"] == "software_guide") {
      // The route keeps its Chinese display name.
      EXPECT_EQ(route["name_zh"], "软件安装文档");
    }
  }
  EXPECT_EQ(engine.call(verb::get, "/api/v1/chat/conversations").json(), nlohmann::json::array());
}

TEST(LlmProviders, BadBodiesAreRefusedNamingTheField) {
  RunningEngine engine;
  const std::string id = engine.call(verb::post, "/api/v1/llm/providers", custom_provider("Mine").dump()).json()["id"];
  // Sets one field of an otherwise valid body, so each refusal can only come from that field.
  auto with = [](const std::string& field, const nlohmann::json& value) {
    auto body = custom_provider("X");
    body[field] = value;
    return body.dump();
  };
  // Each pair is a body and the field its refusal must name. A built-in vendor, a blank name or an
  // unknown protocol is refused. So is a base URL with a scheme other than http or https, with
  // credentials, a query or a fragment, or with no host. A key with a space or a control
  // character, or one longer than 512 characters, is refused, as is a model id with a newline or
  // longer than 200 characters. `models` must be an array of strings and `extra` must be an
  // object. A 16 KiB `extra` is refused by its size, which names `extra` itself.
  expect_refused(engine, verb::post, "/api/v1/llm/providers",
                 {
                     {with("vendor", "deepseek"), "vendor"},
                     {with("name", "  "), "name"},
                     {with("protocol", "grpc"), "protocol"},
                     {with("base_url", "ftp://host/v1"), "base_url"},
                     {with("base_url", "https://user:pw@host/v1"), "base_url"},
                     {with("base_url", "https://host/v1?key=1"), "base_url"},
                     {with("base_url", "https://host/v1#top"), "base_url"},
                     {with("base_url", "https:///v1"), "base_url"},
                     {with("api_key", "sk abc"), "api_key"},
                     {with("api_key", std::string("sk\x01" "abc")), "api_key"},
                     {with("api_key", std::string(513, 'k')), "api_key"},
                     {with("default_model", "model\nid"), "default_model"},
                     {with("default_model", std::string(201, 'm')), "default_model"},
                     {with("models", "qwen"), "models"},
                     {with("models", nlohmann::json::array({"ok", 3})), "models"},
                     {with("extra", "quota"), "extra"},
                     {with("extra", {{"quota_monthly_tokens", -1}}), "quota_monthly_tokens"},
                     {with("extra", {{"quota_monthly_usd", "20"}}), "quota_monthly_usd"},
                     {with("extra", {{"notes", std::string(16 * 1024, 'n')}}), "extra"},
                     {with("is_enabled", "yes"), "is_enabled"},
                 });
  // A patch is checked just as strictly as a create.
  expect_refused(engine, verb::patch, "/api/v1/llm/providers/" + id,
                 {{R"({"clear_api_key": "yes"})", "clear_api_key"}, {R"json({"base_url": "javascript:alert(1)"})json", "base_url"}});
  // The attempt timeout is refused at 9 and at 121, and the cooldown at 29, at 901 and when it is
  // not a whole number.
  expect_refused(engine, verb::put, "/api/v1/llm/failover",
                 {{R"({"attempt_timeout_sec": 9})", "attempt_timeout_sec"},
                  {R"({"attempt_timeout_sec": 121})", "attempt_timeout_sec"},
                  {R"({"cooldown_sec": 29})", "cooldown_sec"},
                  {R"({"cooldown_sec": 901})", "cooldown_sec"},
                  {R"({"cooldown_sec": 60.5})", "cooldown_sec"},
                  {R"({"auto_failover": 1})", "auto_failover"}});
  // Negative limits are refused, as is a daily call limit that is not a whole number. An alert
  // percentage of 9 or 101 is refused, and so is an exchange rate of 0.05 or 1001.
  expect_refused(engine, verb::put, "/api/v1/llm/quota",
                 {{R"({"monthly_token_limit": -1})", "monthly_token_limit"},
                  {R"({"monthly_budget_usd": -0.5})", "monthly_budget_usd"},
                  {R"({"daily_call_limit": 1.5})", "daily_call_limit"},
                  {R"({"alert_threshold_pct": 9})", "alert_threshold_pct"},
                  {R"({"alert_threshold_pct": 101})", "alert_threshold_pct"},
                  {R"({"usd_to_cny_rate": 0.05})", "usd_to_cny_rate"},
                  {R"({"usd_to_cny_rate": 1001})", "usd_to_cny_rate"}});
  // The "routes" list is required. A "chat" route, a text "enabled" value and an unknown provider
  // are each refused.
  expect_refused(engine, verb::put, "/api/v1/llm/feature-routing",
                 {{R"({})", "routes"},
                  {R"({"routes": [{"feature": "chat"}]})", "feature"},
                  {R"({"routes": [{"feature": "inbox_triage", "enabled": "no"}]})", "enabled"},
                  {R"({"routes": [{"feature": "inbox_triage", "provider_id": "nobody", "model": "m"}]})", "provider_id"}});
  // For the query-string endpoints, the body is empty and the parameter is the field named.
  expect_refused(engine, verb::get, "/api/v1/llm/usage/summary?days=0", {{"", "days"}});
  expect_refused(engine, verb::get, "/api/v1/llm/usage/summary?days=367", {{"", "days"}});
  expect_refused(engine, verb::get, "/api/v1/llm/usage/logs?limit=201", {{"", "limit"}});
  expect_refused(engine, verb::get, "/api/v1/llm/usage/logs?offset=-1", {{"", "offset"}});
  expect_refused(engine, verb::get, "/api/v1/llm/usage/logs?status=failed", {{"", "status"}});
  // Deleting logs requires `older_than_days`, and 3651 is too large.
  expect_refused(engine, verb::delete_, "/api/v1/llm/usage/logs", {{"", "older_than_days"}});
  expect_refused(engine, verb::delete_, "/api/v1/llm/usage/logs?older_than_days=3651", {{"", "older_than_days"}});
  EXPECT_EQ(engine.call(verb::patch, "/api/v1/llm/providers/nobody", R"({"name": "x"})").status, 404u);
  // Nothing refused was stored.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/providers").json().size(), 7u);
  // The cooldown is still at its default, so no refused failover body was saved.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/llm/failover").json()["config"]["cooldown_sec"], 180);
}

TEST(LlmSecrets, MalformedFileIsMovedAsideAndTheStoreStartsKeyless) {
  TempDir home;
  const auto file = home.path() / "llm_secrets.json";
  {
    std::ofstream out(file);
    // The JSON is cut off before its closing braces.
    out << R"({"api_keys": {"p1": "sk-leaked-value-123456")";
  }
  ::chmod(file.c_str(), 0644);
  ::testing::internal::CaptureStdout();
  llm::ApiKeyStore store(home.path());
  const std::string log = ::testing::internal::GetCapturedStdout();
  // The store starts without any key.
  EXPECT_FALSE(store.key_for("p1"));
  // The single line the store prints does not contain the key.
  EXPECT_EQ(log.find("sk-leaked"), std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
    // The malformed file is kept under a new name. It stays private and still holds the key it
    // contained.
    if (entry.path().filename().string().starts_with("llm_secrets.json.malformed-")) {
      ++aside;
      EXPECT_EQ(permissions_of(entry.path()), 0600u);
      EXPECT_NE(file_bytes(entry.path()).find("sk-leaked"), std::string::npos);
    }
  }
  EXPECT_EQ(aside, 1);
  // Saving a key writes a new file with owner-only permissions, and a new store can read it back.
  ASSERT_TRUE(store.set("p2", "sk-new-key-abcdefgh"));
  EXPECT_EQ(permissions_of(file), 0600u);
  EXPECT_EQ(llm::ApiKeyStore(home.path()).key_for("p2"), "sk-new-key-abcdefgh");
}

TEST(LlmSecrets, WideFileIsTightenedAtStart) {
  TempDir home;
  const auto file = home.path() / "llm_secrets.json";
  {
    std::ofstream out(file);
    out << R"({"api_keys": {"p1": "sk-kept-value-123456"}})";
  }
  ::chmod(file.c_str(), 0644);
  // Opening the store tightens the permissions on the existing file and keeps its key.
  llm::ApiKeyStore store(home.path());
  EXPECT_EQ(store.key_for("p1"), "sk-kept-value-123456");
  EXPECT_EQ(permissions_of(file), 0600u);
}

TEST(LlmSecrets, KillMidWriteLeavesAValidPrivateFile) {
  // Each round kills the writer later: after 20, 35, 50 and 65 ms.
  for (int round = 0; round < 4; ++round) {
    TempDir home;
    ASSERT_TRUE(llm::ApiKeyStore(home.path()).set("p0", "sk-initial-key-0000"));
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child process rewrites keys without stopping. It uses `_exit` so it never runs the test
    // framework's exit handling.
    if (child == 0) {
      llm::ApiKeyStore store(home.path());
      for (int i = 0;; ++i) {
        // Many keys make each rewrite long enough to be caught in the middle.
        if (!store.set("p" + std::to_string(i % 400), "sk-written-key-" + std::to_string(i))) ::_exit(3);
      }
    }
    ::usleep(static_cast<useconds_t>(20000 + round * 15000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed by the signal rules out one that gave up after a failed `set`, which
    // exits with status 3.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

    // Every file left in the directory is private, including any half-written one.
    for (const auto& entry : std::filesystem::directory_iterator(home.path())) {
      EXPECT_EQ(permissions_of(entry.path()), 0600u) << entry.path();
    }
    ::testing::internal::CaptureStdout();
    llm::ApiKeyStore reopened(home.path());
    // A malformed file makes the store print a line. An empty capture means the file left behind
    // parses.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the file was left malformed";
    // The key for "p0" is either the first one or a later rewrite, and both start with "sk-".
    EXPECT_EQ(reopened.key_for("p0").value_or("").substr(0, 3), "sk-");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.path())) ++files;
    // Only the secrets file is left, so no temporary file from the interrupted write remains.
    EXPECT_EQ(files, 1u) << "a temporary file was left behind";
  }
}

TEST(LlmSecrets, MaskShowsOnlyTheEnds) {
  struct Case {
    std::string key;
    std::string mask;
  };
  // Keys of 11 characters or fewer are shown only as "****". From 12 characters on, the first
  // three and last four are kept. An empty key gives an empty mask.
  for (const auto& c : std::vector<Case>{{"sk-abcdefghijkl", "sk-****ijkl"}, {"abcdefghijk", "****"},
                                         {"abcdefghijkl", "abc****ijkl"}, {"", ""}}) {
    EXPECT_EQ(llm::mask_api_key(c.key), c.mask) << c.key;
  }
  // Every time the key appears in the text it is masked.
  EXPECT_EQ(llm::mask_keys_in("bad key sk-abcdefghijkl, again sk-abcdefghijkl", {"sk-abcdefghijkl", ""}),
            "bad key sk-****ijkl, again sk-****ijkl");
}

}  // namespace
}  // namespace quorvell::engine::testing
