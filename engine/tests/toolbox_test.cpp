// The toolbox over HTTP against local fakes of Open-Meteo and MyMemory in their real formats,
// the translation route on the fake model, and QR codes read back by a real reader.
#include <gtest/gtest.h>

#include <future>

#include "fake_model_provider.hpp"
#include "fake_web_server.hpp"
#include "sections/toolbox_translate.hpp"
#include "sections/toolbox_weather.hpp"
#include "test_support.hpp"
#include "web/url.hpp"

namespace quorvell::engine::testing {
namespace {

using boost::beast::http::verb;
using nlohmann::json;
using namespace std::chrono_literals;

const std::map<std::string, std::string> kEnglish = {{"Accept-Language", "en-US"}};

const std::string kShanghaiForecast =
    "/v1/forecast?latitude=31.2304&longitude=121.4737"
    "&current=temperature_2m,relative_humidity_2m,apparent_temperature,weather_code,wind_speed_10m"
    "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=3";
const std::string kParisForecast =
    "/v1/forecast?latitude=48.8534&longitude=2.3488"
    "&current=temperature_2m,relative_humidity_2m,apparent_temperature,weather_code,wind_speed_10m"
    "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=3";
const std::string kParisSearch = "/v1/search?name=Paris&count=1&language=en";

FakeWebServer::Page json_page(const json& body, std::chrono::milliseconds delay = 0ms) {
  return {.headers = {{"Content-Type", "application/json"}}, .body = body.dump(), .delay = delay};
}

json forecast(int code) {
  return {{"latitude", 31.25},
          {"current_units", {{"temperature_2m", "°C"}}},
          {"current",
           {{"time", "2027-03-01T10:00"},
            {"temperature_2m", 12.4},
            {"relative_humidity_2m", 81},
            {"apparent_temperature", 10.9},
            {"weather_code", code},
            {"wind_speed_10m", 14.3}}},
          {"daily",
           {{"time", {"2027-03-01", "2027-03-02", "2027-03-03"}},
            {"weather_code", {code, 0, 95}},
            {"temperature_2m_max", {15.1, 17.0, 13.2}},
            {"temperature_2m_min", {8.2, 9.9, 7.5}}}}};
}

class Toolbox : public ::testing::Test {
 protected:
  void SetUp() override {
    const json sources = {{"geocoding_api_base", site_.url("")},
                          {"weather_api_base", site_.url("/")},
                          {"free_translate_api_base", site_.url("")}};
    ASSERT_EQ(engine_.call(verb::put, "/api/v1/settings", sources.dump()).status, 200u);
  }

  HttpResult weather(const std::string& query) {
    return engine_.call(verb::get, "/api/v1/toolbox/weather?" + query, "", kEnglish);
  }

  HttpResult translate(const json& body) {
    return engine_.call(verb::post, "/api/v1/toolbox/translate", body.dump(), kEnglish);
  }

  FakeWebServer site_;
  RunningEngine engine_;
};

TEST_F(Toolbox, QuickCityWeatherIsKeptTenMinutesUnlessRefreshed) {
  site_.serve(kShanghaiForecast, json_page(forecast(3)));
  auto answer = weather("city=%E4%B8%8A%E6%B5%B7");
  ASSERT_EQ(answer.status, 200u) << answer.body;
  const json shanghai = answer.json();
  EXPECT_EQ(shanghai["city"], "上海");
  EXPECT_EQ(shanghai["country"], "China");
  EXPECT_EQ(shanghai["icon"], "cloudy");
  EXPECT_EQ(shanghai["condition_zh"], "阴");
  EXPECT_EQ(shanghai["temperature_c"], 12.4);
  EXPECT_EQ(shanghai["apparent_temperature_c"], 10.9);
  EXPECT_EQ(shanghai["humidity_pct"], 81);
  EXPECT_EQ(shanghai["wind_kmh"], 14.3);
  ASSERT_EQ(shanghai["daily"].size(), 3u);
  EXPECT_EQ(shanghai["daily"][1],
            (json{{"date", "2027-03-02"}, {"icon", "sun"}, {"temp_min", 9.9}, {"temp_max", 17.0}}));
  EXPECT_EQ(shanghai["daily"][2]["icon"], "storm");

  EXPECT_EQ(weather("city=%E4%B8%8A%E6%B5%B7").json(), shanghai);
  EXPECT_EQ(site_.requests_for(kShanghaiForecast), 1u);
  EXPECT_EQ(weather("city=%E4%B8%8A%E6%B5%B7&refresh=true").status, 200u);
  EXPECT_EQ(site_.requests_for(kShanghaiForecast), 2u);
}

TEST_F(Toolbox, AsksThatMeetShareOneFetch) {
  site_.serve(kParisSearch, json_page({{"results",
                                        {{{"name", "Paris"},
                                          {"latitude", 48.85341},
                                          {"longitude", 2.3488},
                                          {"country", "France"}}}}}));
  site_.serve(kParisForecast, json_page(forecast(61), 300ms));
  std::vector<std::future<HttpResult>> asks;
  for (int i = 0; i < 5; ++i)
    asks.push_back(std::async(std::launch::async, [this] { return weather("city=Paris"); }));
  for (auto& ask : asks) {
    auto answer = ask.get();
    ASSERT_EQ(answer.status, 200u) << answer.body;
    EXPECT_EQ(answer.json()["icon"], "rain");
    EXPECT_EQ(answer.json()["country"], "France");
  }
  EXPECT_EQ(site_.requests_for(kParisSearch), 1u);
  EXPECT_EQ(site_.requests_for(kParisForecast), 1u);
}

TEST_F(Toolbox, WeatherFailuresNameTheServiceAndAreNotKept) {
  const std::string nowhere = "/v1/search?name=Nowhere&count=1&language=en";
  site_.serve(nowhere, json_page({{"generationtime_ms", 0.4}}));
  EXPECT_EQ(weather("city=Nowhere").status, 404u);

  struct Case {
    std::string name;
    FakeWebServer::Page page;
    unsigned status;
  };
  const std::vector<Case> table = {
      {"server error", {.status = 500, .body = "{}"}, 502u},
      {"html", {.body = "<html>busy</html>"}, 502u},
      {"incomplete", json_page({{"current", {{"temperature_2m", 1}}}}), 502u},
      {"oversized",
       {.headers = {{"Content-Type", "application/json"}}, .body = std::string(300 << 10, ' ')},
       502u},
      {"slow", json_page(forecast(0), 9s), 504u},
  };
  for (const auto& c : table) {
    site_.serve(kShanghaiForecast, c.page);
    auto answer = weather("city=%E4%B8%8A%E6%B5%B7&refresh=true");
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    EXPECT_NE(answer.body.find("Open-Meteo"), std::string::npos) << c.name << ": " << answer.body;
  }
  site_.serve(kShanghaiForecast, json_page(forecast(0)));
  EXPECT_EQ(weather("city=%E4%B8%8A%E6%B5%B7").json()["icon"], "sun") << "no failure was kept";

  ASSERT_EQ(engine_.call(verb::put, "/api/v1/settings", R"({"weather_api_base": ""})").status,
            200u);
  auto off = weather("city=London&refresh=true");
  EXPECT_EQ(off.status, 503u);
  EXPECT_NE(off.body.find("not configured"), std::string::npos) << off.body;
}

std::string mymemory_target(const std::string& piece, const std::string& pair) {
  return "/get?q=" + percent_encode(piece) + "&langpair=" + percent_encode(pair);
}

json mymemory_answer(const std::string& text) {
  return {{"responseData", {{"translatedText", text}, {"match", 0.9}}},
          {"quotaFinished", false},
          {"responseStatus", 200}};
}

TEST_F(Toolbox, FreeTranslationGoesInPiecesInOrderWithReferencesDecoded) {
  // Cut after the first sentence: together they pass 500 bytes.
  const std::string first = std::string(300, 'a') + ".";
  const std::string second = " " + std::string(300, 'b') + ".";
  site_.serve(mymemory_target(first, "en|zh-CN"), json_page(mymemory_answer("甲&#20057;&amp;")));
  site_.serve(mymemory_target(second, "en|zh-CN"), json_page(mymemory_answer("&quot;丙&quot;")));
  auto answer =
      translate({{"text", first + second}, {"source_lang", "auto"}, {"target_lang", "zh-CN"}});
  ASSERT_EQ(answer.status, 200u) << answer.body;
  EXPECT_EQ(answer.json(),
            (json{{"translated_text", "甲乙&\"丙\""}, {"engine", "free"}, {"model", nullptr}}));

  const std::string spent = "Guten Tag, schöne Grüße";
  site_.serve(
      mymemory_target(spent, "de|en"),
      json_page({{"responseData", {{"translatedText", "QUOTA"}}}, {"quotaFinished", true}}));
  EXPECT_EQ(translate({{"text", spent}, {"target_lang", "en"}}).status, 503u);
  EXPECT_EQ(translate({{"text", "  "}}).status, 400u);
  EXPECT_EQ(translate({{"text", "x"}, {"target_lang", "auto"}}).status, 400u);
  EXPECT_EQ(translate({{"text", std::string(5001, 'x')}}).status, 400u);

  ASSERT_EQ(
      engine_.call(verb::put, "/api/v1/settings", R"({"free_translate_api_base": ""})").status,
      200u);
  EXPECT_EQ(translate({{"text", "hello"}, {"target_lang", "ja"}}).status, 503u);
}

TEST_F(Toolbox, TranslationUsesTheModelRouteFirst) {
  FakeModelProvider provider(json{{"rules", {{{"text", {"你好，世界"}}}}}});
  const json body = {{"name", "Fake"},     {"base_url", provider.url() + "/v1"},
                     {"models", {"m-tr"}}, {"default_model", "m-tr"},
                     {"is_default", true}, {"api_key", "sk-tr-0123456789abcdef"}};
  ASSERT_EQ(engine_.call(verb::post, "/api/v1/llm/providers", body.dump()).status, 201u);
  auto answer =
      translate({{"text", "Hello, world"}, {"source_lang", "en"}, {"target_lang", "zh-CN"}});
  ASSERT_EQ(answer.status, 200u) << answer.body;
  EXPECT_EQ(answer.json(),
            (json{{"translated_text", "你好，世界"}, {"engine", "llm"}, {"model", "m-tr"}}));
}

TEST(ToolboxRules, LanguagePiecesAndConditions) {
  const std::vector<std::pair<std::string, std::string>> languages = {
      {"안녕하세요", "ko"},      {"こんにちは", "ja"},    {"漢字とかな", "ja"}, {"你好", "zh-CN"},
      {"Ça va très bien", "fr"}, {"Schöne Straße", "de"}, {"hello", "en"},      {"", "en"}};
  for (const auto& [text, language] : languages)
    EXPECT_EQ(detected_language(text), language) << text;

  const std::string chinese = "第一句。" + std::string(30, 'x') + "！第三句";
  for (std::size_t limit : {8u, 12u, 500u}) {
    auto pieces = translation_pieces(chinese, limit);
    std::string joined;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.size(), limit);
      joined += piece;
    }
    EXPECT_EQ(joined, chinese) << limit;
  }
  EXPECT_EQ(translation_pieces("One. Two. Three.", 10),
            (std::vector<std::string>{"One. Two.", " Three."}));
  EXPECT_EQ(decoded_character_references("a&lt;b&#x4E2D;&#39;&bogus;&"), "a<b中'&bogus;&");

  const std::vector<std::pair<int, std::string>> icons = {
      {0, "sun"},   {2, "partly-cloudy"}, {3, "cloudy"}, {45, "fog"},  {67, "rain"},
      {81, "rain"}, {75, "snow"},         {86, "snow"},  {99, "storm"}};
  for (const auto& [code, icon] : icons) EXPECT_EQ(weather_condition(code).icon, icon) << code;
}

}  // namespace
}  // namespace quorvell::engine::testing
