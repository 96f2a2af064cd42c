// Settings record, interface preferences and pairing information over HTTP.
#include <gtest/gtest.h>

#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;

TEST(Settings, DefaultsThenRoundTrip) {
  RunningEngine engine;
  auto loaded = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(loaded, (nlohmann::json{{"obsidian_vault_path", ""},
                                    {"obsidian_managed_prefix", "Quorvell"},
                                    {"bark_url", ""},
                                    {"tailscale_base_url", ""},
                                    {"backup_git_enabled", false},
                                    {"ui_locale", "zh-CN"},
                                    {"ui_theme", "default"}}));

  // The page sends back the whole record as loaded, with its changes.
  auto changed = loaded;
  changed["obsidian_vault_path"] = "/home/me/Vault ";
  changed["backup_git_enabled"] = true;
  changed["ui_locale"] = "en-US";
  changed["something_new"] = 1;
  auto saved = engine.call(verb::put, "/api/v1/settings", changed.dump());
  ASSERT_EQ(saved.status, 200u) << saved.body;
  auto reloaded = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(reloaded["obsidian_vault_path"], "/home/me/Vault");
  EXPECT_EQ(reloaded["backup_git_enabled"], true);
  EXPECT_EQ(reloaded["ui_locale"], "en-US");
  EXPECT_EQ(reloaded["obsidian_managed_prefix"], "Quorvell");
  EXPECT_FALSE(reloaded.contains("something_new"));
  EXPECT_EQ(saved.json(), reloaded);

  auto refused = engine.call(verb::put, "/api/v1/settings", R"({"backup_git_enabled": "yes"})");
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(engine.call(verb::get, "/api/v1/settings").json(), reloaded);
}

TEST(Settings, PreferencesAcceptOnlyKnownLocalesAndThemes) {
  RunningEngine engine;
  struct Case {
    std::string body;
    unsigned status;
  };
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
  auto settings = engine.call(verb::get, "/api/v1/settings").json();
  EXPECT_EQ(settings["ui_locale"], "en-US");
  EXPECT_EQ(settings["ui_theme"], "cozy");
  EXPECT_EQ(settings["bark_url"], "");
}

TEST(Settings, PairingLinkCarriesTheTokenAndAQrImage) {
  RunningEngine engine;
  auto pairing = engine.call(verb::get, "/api/v1/settings/pairing");
  ASSERT_EQ(pairing.status, 200u);
  auto info = pairing.json();
  const std::string lan_url = info["lan_url"];
  EXPECT_EQ(lan_url, "http://" + info["lan_ip"].get<std::string>() + ":" + std::to_string(engine.port()));
  EXPECT_EQ(info["pairing_url"], lan_url + "/?token=" + engine.token());
  EXPECT_EQ(info["ios_shortcut_endpoint"], lan_url + "/api/v1/inbox");
  EXPECT_TRUE(info["pairing_qr_svg"].get<std::string>().starts_with("data:image/svg+xml;base64,"));
}

}  // namespace
}  // namespace quorvell::engine::testing
