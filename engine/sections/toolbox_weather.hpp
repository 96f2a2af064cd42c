#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "api/api_types.hpp"
#include "storage/database.hpp"

namespace quorvell::engine {

// The icon and the zh/en texts of a WMO weather code as Open-Meteo reports it.
struct WeatherCondition {
  std::string icon;
  std::string zh;
  std::string en;
};
[[nodiscard]] WeatherCondition weather_condition(int wmo_code);

// The weather of a city from Open-Meteo (geocoding at the `geocoding_api_base` setting, the
// forecast at `weather_api_base`): {city, country, icon, temperature_c, apparent_temperature_c,
// condition_zh, condition_en, humidity_pct, wind_kmh, daily [{date, icon, temp_min, temp_max}]}.
// The seven quick cities need no geocoding. Answers are kept ten minutes per city (`refresh`
// fetches anew) and asks that meet share one fetch. 404 for an unknown city, 503 when a service
// is not configured, 502 for a bad answer, 504 for a slow one; failures are not kept.
class WeatherService {
 public:
  explicit WeatherService(Database& db) : db_(db) {}

  [[nodiscard]] std::expected<nlohmann::json, ApiError> weather(const std::string& city,
                                                                bool refresh, bool english);

 private:
  using Answer = std::expected<nlohmann::json, ApiError>;
  struct Kept {
    std::chrono::steady_clock::time_point at;
    nlohmann::json weather;
  };

  [[nodiscard]] Answer fetch(const std::string& city, bool english);

  Database& db_;
  std::mutex mutex_;
  std::map<std::string, Kept> kept_;
  std::map<std::string, std::shared_future<Answer>> fetching_;
};

}  // namespace quorvell::engine
