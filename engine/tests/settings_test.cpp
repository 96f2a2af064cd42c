// Settings record, interface preferences and pairing information over HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "sections/lan_address.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

TEST(Settings, DefaultsThenRoundTrip) {
  RunningEngine engine;
  // A fresh engine returns every field with its default value, including the suggested vault path
  // worked out from the environment.
  auto loaded = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(loaded, (nlohmann::json{{"obsidian_vault_path", ""},
                                    {"obsidian_managed_prefix", "Quorvell"},
                                    {"bark_url", ""},
                                    {"tailscale_base_url", ""},
                                    {"wechat_ilink_base_url", "https://ilinkai.weixin.qq.com"},
                                    {"backup_git_enabled", false},
                                    {"ui_locale", "zh-CN"},
                                    {"ui_theme", "default"},
                                    {"obsidian_vault_suggested_path", ""}}));

  // The page sends back the whole record as loaded, with its changes.
  const auto vault = engine.home() / "Vault";
  // Starting from the loaded record matches how the page saves: every field is sent back, and only
  // a few are changed.
  auto changed = loaded;
  // The trailing space is trimmed before the path is stored.
  changed["obsidian_vault_path"] = vault.string() + " ";
  changed["backup_git_enabled"] = true;
  changed["ui_locale"] = "en-US";
  // The unknown field is dropped. The suggested path cannot be set: it comes back as worked out,
  // not as sent.
  changed["something_new"] = 1;
  changed["obsidian_vault_suggested_path"] = "/somewhere/else";
  auto saved = engine.call(verb::put, "/api/v1/settings", changed.dump());
  ASSERT_EQ(saved.status, 200u) << saved.body;
  auto reloaded = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(reloaded["obsidian_vault_path"], vault.string());
  EXPECT_EQ(reloaded["backup_git_enabled"], true);
  EXPECT_EQ(reloaded["ui_locale"], "en-US");
  EXPECT_EQ(reloaded["obsidian_managed_prefix"], "Quorvell");
  EXPECT_EQ(reloaded["obsidian_vault_suggested_path"], "");
  EXPECT_FALSE(reloaded.contains("something_new"));
  // The save response is the stored record, identical to a fresh read.
  EXPECT_EQ(saved.json(), reloaded);
  // Checking that a folder could be made there makes nothing.
  EXPECT_FALSE(std::filesystem::exists(vault));

  // One wrongly typed field refuses the whole save and leaves the previous record unchanged.
  auto refused = engine.call(verb::put, "/api/v1/settings", R"({"backup_git_enabled": "yes"})");
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/settings").json(), reloaded);
}

TEST(Settings, RefusesPathsAndAddressesThatCannotWork) {
  // A throwaway home with a folder, a file, the engine's own folder and a symlink into it gives
  // each refused path something real to resolve against.
  TempDir user;
  const auto home = user.path();
  std::filesystem::create_directories(home / "Notes");
  std::ofstream(home / "file.txt") << "x";
  const auto engine_home = home / ".quorvell";
  std::filesystem::create_directories(engine_home);
  std::filesystem::create_directory_symlink(engine_home, home / "link-to-engine");
  // HOME points at the throwaway directory and the engine's data lives inside it, so the home
  // itself and paths under the engine folder can both be tried.
  RunningEngine engine({}, {{"HOME", home.string()}}, engine_home);
  const auto before = engine.call(verb::get, "/api/v1/settings").json();

  // Each request sets a single field; in the list below each body is paired with the field it
  // targets.
  const auto body = [](const std::string& field, const std::string& value) {
    return nlohmann::json{{field, value}}.dump();
  };
  const std::string vault = "obsidian_vault_path";
  const std::string prefix = "obsidian_managed_prefix";
  // Refused vault paths: a relative path, root, paths that normalise to root or to home, the
  // engine folder or anything below it even when reached through a symlink, an existing file or a
  // path under one, and a path under a /proc file. Refused prefixes: absolute ones, ones that
  // climb out with .., and ones with backslashes or control characters. The URL fields refuse
  // schemes other than http and https, an empty host, a missing scheme and a space in the host.
  expect_refused(engine, verb::put, "/api/v1/settings",
                 {{body(vault, "Notes/Vault"), vault},
                  {body(vault, "/"), vault},
                  {body(vault, "/tmp/.."), vault},
                  {body(vault, home.string()), vault},
                  {body(vault, home.string() + "/Notes/.."), vault},
                  {body(vault, engine_home.string()), vault},
                  {body(vault, (engine_home / "vault").string()), vault},
                  {body(vault, (home / "link-to-engine" / "v").string()), vault},
                  {body(vault, (home / "file.txt").string()), vault},
                  {body(vault, (home / "file.txt" / "below").string()), vault},
                  {body(vault, "/proc/version/x"), vault},
                  {body(prefix, "/Quorvell"), prefix},
                  {body(prefix, "a/../../b"), prefix},
                  {body(prefix, ".."), prefix},
                  {body(prefix, "a\\b"), prefix},
                  {body(prefix, "a\tb"), prefix},
                  {body("bark_url", "ftp://push.example"), "bark_url"},
                  {body("bark_url", "javascript:alert(1)"), "bark_url"},
                  {body("tailscale_base_url", "http://"), "tailscale_base_url"},
                  {body("tailscale_base_url", "my-mac:18790"), "tailscale_base_url"},
                  {body("tailscale_base_url", "http://my mac:18790"), "tailscale_base_url"},
                  {body("wechat_ilink_base_url", "file:///etc/passwd"), "wechat_ilink_base_url"}});
  // None of the refused requests changed the stored record.
  EXPECT_EQ(engine.call(verb::get, "/api/v1/settings").json(), before);

  struct Accepted {
    std::string field;
    std::string value;
  };
  // Accepted values: an existing folder, a folder not yet made with a trailing slash, empty to
  // clear a field, nested and non-ASCII prefixes, an upper-case scheme, and a loopback address
  // with a port.
  const std::vector<Accepted> accepted = {
      {vault, (home / "Notes").string()},
      {vault, (home / "Notes" / "New" / "Deeper").string() + "/"},
      {vault, ""},
      {prefix, "Quorvell/Inbox"},
      {prefix, "项目 笔记"},
      {prefix, ""},
      {"bark_url", "https://api.day.app/key"},
      {"bark_url", ""},
      {"tailscale_base_url", "HTTP://my-mac.tailnet.ts.net:18790"},
      {"wechat_ilink_base_url", "http://127.0.0.1:9000"},
  };
  for (const auto& c : accepted) {
    auto saved = engine.call(verb::put, "/api/v1/settings", body(c.field, c.value));
    EXPECT_EQ(saved.status, 200u) << c.field << "=" << c.value << " -> " << saved.body;
  }
  // Accepting the deeper path did not create any of its folders.
  EXPECT_FALSE(std::filesystem::exists(home / "Notes" / "New"));
}

TEST(Settings, SuggestsTheNotesApplicationsLastVaultElseTheDocumentsFolder) {
  TempDir user;
  const auto home = user.path();
  // Writes the text to the file, making its parent folders first.
  const auto write = [](const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  const auto config = home / "config";
  struct Case {
    std::string name;
    std::string obsidian_json;  // empty: no file
    std::string user_dirs;      // empty: no file
    EngineEnvironment environment;
    std::string expected;
  };
  // HOME and the configuration folder both point inside the throwaway directory; `with` adds a
  // case's own variables to these.
  const EngineEnvironment base = {{"HOME", home.string()}, {"XDG_CONFIG_HOME", config.string()}};
  auto with = [&](EngineEnvironment extra) {
    extra.insert(base.begin(), base.end());
    return extra;
  };
  // Order of preference these cases show. First comes the vault with the highest ts in the notes
  // application's configuration; entries without an absolute path are skipped, while one without
  // ts still counts. When that file is missing or malformed, a vault folder inside the documents
  // folder is used, taken from the environment, then from user-dirs.dirs with $HOME expanded, then
  // home's Documents. With no environment at all, nothing is suggested.
  const std::vector<Case> cases = {
      {"newest opened vault",
       R"({"vaults": {"a": {"path": "/v/old", "ts": 1}, "b": {"path": "/v/new", "ts": 5}, "c": {"path": "/v/mid", "ts": 3}}})",
       "", base, "/v/new"},
      {"entries without a usable path skipped",
       R"({"vaults": {"a": {"path": "/v/only"}, "b": {"path": "relative", "ts": 9}, "c": {"ts": 10}}})", "", base,
       "/v/only"},
      {"malformed configuration, documents from the environment", "{not json", "",
       with({{"XDG_DOCUMENTS_DIR", "/data/Docs"}}), "/data/Docs/ObsidianVault"},
      {"documents from user-dirs.dirs", "", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", base,
       (home / "Dokumente" / "ObsidianVault").string()},
      {"documents by default", "", "", base, (home / "Documents" / "ObsidianVault").string()},
      {"nothing known", "", "", {}, ""},
  };
  for (const auto& c : cases) {
    // Cleared on every pass so one case's files cannot reach the next.
    std::filesystem::remove_all(config);
    if (!c.obsidian_json.empty()) write(config / "obsidian" / "obsidian.json", c.obsidian_json);
    if (!c.user_dirs.empty()) write(config / "user-dirs.dirs", c.user_dirs);
    // A new engine for each case, since each case has its own environment.
    RunningEngine engine({}, c.environment);
    auto settings = engine.call(verb::get, "/api/v1/settings").json();
    EXPECT_EQ(settings["obsidian_vault_suggested_path"], c.expected) << c.name;
    // The suggestion never fills in the real vault path.
    EXPECT_EQ(settings["obsidian_vault_path"], "") << c.name;
  }
  // Nor is the documents folder it points into ever created.
  EXPECT_FALSE(std::filesystem::exists(home / "Documents"));
}

TEST(Settings, PreferencesAcceptOnlyKnownLocalesAndThemes) {
  RunningEngine engine;
  struct Case {
    std::string body;
    unsigned status;
  };
  // This route takes only the locale and theme fields, each with values from a fixed list. Other
  // fields, wrong types, null, an empty object and an empty body are all refused.
  const std::vector<Case> cases = {
      {R"({"ui_locale": "zh-TW"})", 200},
      {R"({"ui_theme": "scifi"})", 200},
      {R"({"ui_locale": "en-US", "ui_theme": "cozy"})", 200},
      {R"({"ui_locale": "fr-FR"})", 400},
      {R"({"ui_theme": "dark"})", 400},
      {R"({"ui_theme": 2})", 400},
      {R"({"ui_theme": null})", 400},
      {R"({"bark_url": "https://x"})", 400},
      {R"({})", 400},
      {"", 400},
  };
  for (const auto& c : cases) {
    auto result = engine.call(verb::patch, "/api/v1/settings/preferences", c.body);
    EXPECT_EQ(result.status, c.status) << c.body << " -> " << result.body;
  }
  // The refusals changed nothing: the last accepted pair stands, and the URL field keeps its
  // default.
  auto settings = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(settings["ui_locale"], "en-US");
  EXPECT_EQ(settings["ui_theme"], "cozy");
  EXPECT_EQ(settings["bark_url"], "");
}

TEST(Pairing, LanAddressFollowsTheListenAddressThenTheRouteThenThePrivateInterfaces) {
  // The first eight entries must all be passed over, as the case that keeps only them shows:
  // loopback, bridge and virtual interfaces, the tunnel ones including a point-to-point link, and
  // an interface that is down. After them come a public address and two private ones, and the
  // wireless one is the first chosen.
  const std::vector<InterfaceAddress> busy_machine = {
      {.name = "lo", .ipv4 = "127.0.0.1", .up = true, .loopback = true},
      {.name = "docker0", .ipv4 = "172.17.0.1", .up = true},
      {.name = "br-5f2a", .ipv4 = "172.18.0.1", .up = true},
      {.name = "veth12ab", .ipv4 = "10.0.3.1", .up = true},
      {.name = "tailscale0", .ipv4 = "100.101.102.103", .up = true},
      {.name = "wg0", .ipv4 = "10.8.0.2", .up = true},
      {.name = "vpn", .ipv4 = "10.9.0.2", .up = true, .point_to_point = true},
      {.name = "eth1", .ipv4 = "192.168.7.3", .up = false},
      {.name = "eth2", .ipv4 = "203.0.113.5", .up = true},
      {.name = "wlan0", .ipv4 = "192.168.1.20", .up = true},
      {.name = "eth3", .ipv4 = "10.1.1.1", .up = true},
  };
  struct Case {
    std::string listen_host;
    std::optional<std::string> route_source;
    std::vector<InterfaceAddress> interfaces;
    std::optional<std::string> expected;
  };
  // A loopback listen host gives no address, and a specific listen host wins outright. A wildcard
  // or empty one uses the default route's source, or, when that is missing or loopback, the first
  // usable private interface. With no usable interface there is no address.
  const std::vector<Case> cases = {
      {"127.0.0.1", "192.168.1.20", busy_machine, std::nullopt},
      {"localhost", "192.168.1.20", busy_machine, std::nullopt},
      {"::1", "192.168.1.20", busy_machine, std::nullopt},
      {"192.168.1.50", "192.168.1.20", busy_machine, "192.168.1.50"},
      {"0.0.0.0", "192.168.1.77", busy_machine, "192.168.1.77"},
      {"", "192.168.1.77", busy_machine, "192.168.1.77"},
      {"0.0.0.0", std::nullopt, busy_machine, "192.168.1.20"},
      {"::", "127.0.0.1", busy_machine, "192.168.1.20"},
      {"0.0.0.0", std::nullopt, {busy_machine.begin(), busy_machine.begin() + 8}, std::nullopt},
      {"0.0.0.0", std::nullopt, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Both lookups are injected, so no real network is read.
    NetworkView network{.default_route_source = [&] { return c.route_source; },
                        .interfaces = [&] { return c.interfaces; }};
    EXPECT_EQ(lan_ip_for(c.listen_host, network), c.expected) << c.listen_host << " " << c.route_source.value_or("-");
  }
}

TEST(Pairing, LoopbackEngineSaysWhyAndThePrivateNetworkBaseWins) {
  RunningEngine engine;
  const std::string loopback = "http://127.0.0.1:" + std::to_string(engine.port());
  struct Case {
    std::string tailscale;
    std::string base;
    std::string advice;
  };
  // With no private-network base URL, the pairing links use the loopback address and the note
  // advises listening on all interfaces. With one set, that URL becomes the base, its trailing
  // slash dropped.
  const std::vector<Case> cases = {
      {"", loopback, "QUORVELL_HOST=0.0.0.0"},
      {"https://my-mac.tailnet.ts.net:18790/", "https://my-mac.tailnet.ts.net:18790", "uses the Tailscale base URL"},
  };
  for (const auto& c : cases) {
    auto saved = engine.call(verb::put, "/api/v1/settings", nlohmann::json{{"tailscale_base_url", c.tailscale}}.dump());
    ASSERT_EQ(saved.status, 200u) << saved.body;
    // The English note is requested through Accept-Language.
    auto info = engine.call(verb::get, "/api/v1/settings/pairing", "", {{"Accept-Language", "en-US"}}).json();
    // The test engine listens on loopback, so the LAN fields stay empty in both cases and the note
    // explains why.
    EXPECT_EQ(info["lan_ip"], "") << c.base;
    EXPECT_EQ(info["lan_url"], "") << c.base;
    EXPECT_NE(info.value("pairing_note", "").find("loopback"), std::string::npos) << info.dump();
    EXPECT_NE(info.value("pairing_note", "").find(c.advice), std::string::npos) << info.dump();
    // The pairing link carries the engine's token as a query parameter.
    EXPECT_EQ(info["pairing_url"], c.base + "/?token=" + engine.token());
    EXPECT_EQ(info["ios_shortcut_endpoint"], c.base + "/api/v1/inbox");
    EXPECT_TRUE(info["pairing_qr_svg"].get<std::string>().starts_with("data:image/svg+xml;base64,"));
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
