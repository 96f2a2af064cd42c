/*
 * Answers weather requests for a city. weather first checks a ten-minute cache keyed by language
 * and lower-cased city. On a miss it runs fetch, which finds the place in a built-in quick-city
 * table or through the geocoding service, then asks the forecast service and reshapes its answer
 * into the response JSON. One mutex guards both the cache and the map of fetches in progress. A
 * caller that finds a fetch already running for its key waits on that fetch's shared future
 * instead of starting another.
 */
#include "sections/toolbox_weather.hpp"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/utf8.hpp"
#include "sections/toolbox_fetch.hpp"
#include "web/url.hpp"

namespace quorvell::engine {

namespace {

using namespace std::chrono_literals;

constexpr auto kKeptFor = 10min;
const std::string kGeocoding = "Open-Meteo geocoding";
const std::string kForecast = "Open-Meteo forecast";

struct Place {
  std::string name;
  std::string country;
  double latitude = 0;
  double longitude = 0;
};

// Quick cities carry their country in both languages and fixed coordinates, so they skip the
// geocoding call.
struct QuickCity {
  std::string_view name;
  std::string_view country_zh;
  std::string_view country_en;
  double latitude;
  double longitude;
};

constexpr std::array<QuickCity, 7> kQuickCities = {{
    {"上海", "中国", "China", 31.2304, 121.4737},
    {"北京", "中国", "China", 39.9042, 116.4074},
    {"深圳", "中国", "China", 22.5431, 114.0579},
    {"杭州", "中国", "China", 30.2741, 120.1551},
    {"成都", "中国", "China", 30.5728, 104.0668},
    {"Tokyo", "日本", "Japan", 35.6762, 139.6503},
    {"London", "英国", "United Kingdom", 51.5074, -0.1278},
}};

// Used for both the quick-city match and the cache key, so "tokyo" and "TOKYO" match "Tokyo" and
// share one cache entry.
std::string lower_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

ApiError bad_answer(const std::string& service) {
  return {502,
          {service + " 的回答无法使用，请稍后再试。",
           service + " gave no usable answer; try again later."}};
}

// Coordinates go into the URL with four decimals: 31.2304 stays "31.2304" and -0.1278 stays
// "-0.1278".
std::string coordinate(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::expected<Place, ApiError> located(Database& db, const std::string& city, bool english) {
  for (const auto& quick : kQuickCities) {
    // A quick match answers with the table's own spelling, so "tokyo" comes back as "Tokyo".
    if (lower_ascii(std::string(quick.name)) == lower_ascii(city)) {
      return Place{std::string(quick.name),
                   std::string(english ? quick.country_en : quick.country_zh), quick.latitude,
                   quick.longitude};
    }
  }
  auto base = service_base(db, "geocoding_api_base", kGeocoding);
  if (!base) return std::unexpected(base.error());
  auto answer = fetch_service_json(*base + "/v1/search?name=" + percent_encode(city) +
                                       "&count=1&language=" + (english ? "en" : "zh"),
                                   kGeocoding);
  if (!answer) return std::unexpected(answer.error());
  const auto results = answer->find("results");
  // No result means the city is unknown (404), while a result without numeric coordinates is a bad
  // answer (502).
  if (results == answer->end() || !results->is_array() || results->empty()) {
    return std::unexpected(
        not_found({"未找到城市「" + city + "」。", "No city called \"" + city + "\" was found."}));
  }
  const auto& first = results->front();
  if (!first.is_object() || !first.contains("latitude") || !first["latitude"].is_number() ||
      !first.contains("longitude") || !first["longitude"].is_number()) {
    return std::unexpected(bad_answer(kGeocoding));
  }
  auto text = [&first](const char* name, const std::string& fallback) {
    return first.contains(name) && first[name].is_string() ? first[name].get<std::string>()
                                                           : fallback;
  };
  // A missing name falls back to the city as asked, and a missing country to an empty string.
  return Place{text("name", city), text("country", ""), first["latitude"].get<double>(),
               first["longitude"].get<double>()};
}

bool numbers(const nlohmann::json& object, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!object.contains(name) || !object[name].is_number()) return false;
  }
  return true;
}

std::expected<nlohmann::json, ApiError> forecast_of(Database& db, const Place& place) {
  auto base = service_base(db, "weather_api_base", kForecast);
  if (!base) return std::unexpected(base.error());
  auto answer = fetch_service_json(
      *base + "/v1/forecast?latitude=" + coordinate(place.latitude) +
          "&longitude=" + coordinate(place.longitude) +
          "&current=temperature_2m,relative_humidity_2m,apparent_temperature,weather_code,wind_"
          "speed_10m"
          "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=3",
      kForecast);
  if (!answer) return std::unexpected(answer.error());
  // value() with a null default makes a missing key fail the is_object test below instead of
  // throwing.
  const auto current = answer->value("current", nlohmann::json());
  const auto daily = answer->value("daily", nlohmann::json());
  if (!current.is_object() ||
      !numbers(current, {"temperature_2m", "relative_humidity_2m", "apparent_temperature",
                         "weather_code", "wind_speed_10m"}) ||
      !daily.is_object()) {
    return std::unexpected(bad_answer(kForecast));
  }
  const auto days = daily.value("time", nlohmann::json());
  const auto codes = daily.value("weather_code", nlohmann::json());
  const auto highs = daily.value("temperature_2m_max", nlohmann::json());
  const auto lows = daily.value("temperature_2m_min", nlohmann::json());
  if (!days.is_array() || !codes.is_array() || !highs.is_array() || !lows.is_array()) {
    return std::unexpected(bad_answer(kForecast));
  }
  nlohmann::json forecast = nlohmann::json::array();
  // The day list stops at the shortest of the four arrays, so unequal lengths shorten the
  // forecast. A single entry of the wrong type fails the whole answer.
  for (std::size_t i = 0;
       i < days.size() && i < codes.size() && i < highs.size() && i < lows.size(); ++i) {
    if (!days[i].is_string() || !codes[i].is_number() || !highs[i].is_number() ||
        !lows[i].is_number()) {
      return std::unexpected(bad_answer(kForecast));
    }
    forecast.push_back({{"date", days[i]},
                        {"icon", weather_condition(codes[i].get<int>()).icon},
                        {"temp_min", lows[i]},
                        {"temp_max", highs[i]}});
  }
  const WeatherCondition now = weather_condition(current["weather_code"].get<int>());
  return nlohmann::json{{"city", place.name},
                        {"country", place.country},
                        {"icon", now.icon},
                        {"temperature_c", current["temperature_2m"]},
                        {"apparent_temperature_c", current["apparent_temperature"]},
                        {"condition_zh", now.zh},
                        {"condition_en", now.en},
                        {"humidity_pct", current["relative_humidity_2m"]},
                        {"wind_kmh", current["wind_speed_10m"]},
                        {"daily", std::move(forecast)}};
}

}  // namespace

// Codes not listed, such as 3, fall to cloudy; for example 61 gives rain, 73 snow and 96
// thunderstorm.
WeatherCondition weather_condition(int code) {
  if (code == 0) return {"sun", "晴", "Clear"};
  if (code == 1 || code == 2) return {"partly-cloudy", "多云", "Partly cloudy"};
  if (code >= 45 && code <= 48) return {"fog", "雾", "Fog"};
  if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82)) return {"rain", "雨", "Rain"};
  if ((code >= 71 && code <= 77) || code == 85 || code == 86) return {"snow", "雪", "Snow"};
  if (code >= 95 && code <= 99) return {"storm", "雷暴", "Thunderstorm"};
  return {"cloudy", "阴", "Cloudy"};
}

WeatherService::Answer WeatherService::fetch(const std::string& city, bool english) {
  auto place = located(db_, city, english);
  if (!place) return std::unexpected(place.error());
  return forecast_of(db_, *place);
}

std::expected<nlohmann::json, ApiError> WeatherService::weather(const std::string& city,
                                                                bool refresh, bool english) {
  // With english set, "London" is keyed as "en:london". The language is part of the key because
  // country names and geocoded names differ by language.
  const std::string key = (english ? "en:" : "zh:") + lower_ascii(city);
  std::promise<Answer> promise;
  std::shared_future<Answer> shared;
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (auto found = kept_.find(key);
        !refresh && found != kept_.end() && now - found->second.at < kKeptFor) {
      return found->second.weather;
    }
    if (auto running = fetching_.find(key); running != fetching_.end()) {
      shared = running->second;
    } else {
      // This caller owns the fetch: its future is published for later callers, while `shared`
      // stays invalid so the test below sends this caller on to fetch.
      fetching_[key] = promise.get_future().share();
    }
  }
  // Waiters receive exactly the owner's answer, error included.
  if (shared.valid()) return shared.get();

  // The fetch runs without the lock, so cache hits and other cities are not held up by a slow
  // service.
  Answer answer = fetch(city, english);
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    // Each finished fetch sweeps every expired entry, keeping the cache from growing with old
    // cities. Failures are never stored, so the next caller retries.
    std::erase_if(kept_, [now](const auto& entry) { return now - entry.second.at >= kKeptFor; });
    if (answer) kept_[key] = {now, *answer};
    // The key leaves fetching_ before the promise is set. A caller arriving in between reads the
    // new cache entry or, after a failure, starts its own fetch.
    fetching_.erase(key);
  }
  promise.set_value(answer);
  return answer;
}

}  // namespace quorvell::engine
