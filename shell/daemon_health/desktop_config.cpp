/*
 * Reads and writes the desktop configuration file as JSON through the nlohmann library. Parsing
 * runs text → parse_rejecting_repeated_keys → from_object or from_array →
 * normalize_desktop_config. Any failure on that path gives the default configuration instead of an
 * error. Saving runs the other way, through serialize_desktop_config and an atomic owner-only
 * write. kKeys fixes both the accepted keys and their order, and from_object's pointer array and
 * from_array's positional form depend on that order.
 */
#include "daemon_health/desktop_config.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "daemon_health/engine_home.h"
#include "daemon_health/file_io.h"
#include "daemon_health/text.h"

namespace quorvell::daemon_health {
namespace {

// This order must match the field pointers in from_object and the array positions in from_array.
constexpr std::array<const char*, 4> kKeys{"mode", "remote_url", "remote_token",
                                           "quick_capture_shortcut"};
// The older array form holds the first three only.
constexpr std::size_t kArrayFields = 3;

// Parses `text` as one JSON value, refusing a top-level object that names one of our keys twice
// (the JSON library would otherwise keep the last one silently).
std::optional<nlohmann::json> parse_rejecting_repeated_keys(std::string_view text) {
  std::set<std::string> seen;
  bool repeated = false;
  const auto watch_keys = [&](int depth, nlohmann::json::parse_event_t event,
                              nlohmann::json& parsed) {
    // Depth 1 is the top-level object, so keys inside nested objects and unknown top-level keys
    // may repeat freely; {"mode":"a","mode":"b"} is refused.
    if (depth == 1 && event == nlohmann::json::parse_event_t::key) {
      const auto& key = parsed.get_ref<const std::string&>();
      const bool ours = std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
      if (ours && !seen.insert(key).second) repeated = true;
    }
    // Returning true keeps every parsed value; the callback only watches.
    return true;
  };
  // With exceptions off, a syntax error or trailing text gives a discarded value instead of
  // throwing.
  auto value = nlohmann::json::parse(text, watch_keys, /*allow_exceptions=*/false);
  if (value.is_discarded() || repeated) return std::nullopt;
  return value;
}

std::optional<DesktopConfig> from_object(const nlohmann::json& object) {
  DesktopConfig config;
  std::array<std::string*, 4> fields{&config.mode, &config.remote_url, &config.remote_token,
                                     &config.quick_capture_shortcut};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    const auto found = object.find(kKeys[i]);
    if (found == object.end()) continue;
    // A present key with a non-string value, such as "mode": 1 or null, rejects the whole object.
    if (!found->is_string()) return std::nullopt;
    *fields[i] = found->get<std::string>();
  }
  return config;
}

std::optional<DesktopConfig> from_array(const nlohmann::json& array) {
  if (array.size() > kArrayFields) return std::nullopt;
  DesktopConfig config;
  std::array<std::string*, kArrayFields> fields{&config.mode, &config.remote_url,
                                                &config.remote_token};
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (!array[i].is_string()) return std::nullopt;
    *fields[i] = array[i].get<std::string>();
  }
  return config;
}

std::filesystem::path config_path(const SupervisorEnv& env) {
  return quorvell_home(env) / "desktop_config.json";
}

}  // namespace

DesktopConfig normalize_desktop_config(DesktopConfig config) {
  // Only the exact lowercase text counts, so "Remote" or "" becomes "local".
  if (config.mode != "remote") config.mode = "local";
  config.remote_url = normalize_url(config.remote_url);
  config.remote_token = trim_unicode_whitespace(config.remote_token);
  if (!has_visible_text(config.quick_capture_shortcut)) {
    config.quick_capture_shortcut = kDefaultQuickCaptureShortcut;
  }
  return config;
}

DesktopConfig parse_desktop_config(std::string_view text) {
  const auto value = parse_rejecting_repeated_keys(text);
  std::optional<DesktopConfig> config;
  // A top-level value that is neither an object nor an array, such as a bare number, leaves config
  // empty and so gives the defaults.
  if (value && value->is_object()) config = from_object(*value);
  if (value && value->is_array()) config = from_array(*value);
  return normalize_desktop_config(config.value_or(DesktopConfig{}));
}

std::expected<std::string, std::string> serialize_desktop_config(const DesktopConfig& config) {
  nlohmann::ordered_json object;
  object["mode"] = config.mode;
  object["remote_url"] = config.remote_url;
  object["remote_token"] = config.remote_token;
  object["quick_capture_shortcut"] = config.quick_capture_shortcut;
  try {
    // dump throws, for example on a string that is not valid UTF-8, and that error becomes the
    // error text.
    return object.dump(2);
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(std::string(error.what()));
  }
}

DesktopConfig load_desktop_config(const SupervisorEnv& env) {
  const auto text = read_file(config_path(env));
  // Any read failure gives the default, not only a missing file.
  if (!text) return DesktopConfig{};
  return parse_desktop_config(*text);
}

std::expected<void, std::string> save_desktop_config(const SupervisorEnv& env,
                                                     const DesktopConfig& config) {
  // The home is created first because the temporary file is made in that same directory.
  if (auto made = make_directories(quorvell_home(env)); !made) return made;
  const auto text = serialize_desktop_config(config);
  if (!text) return std::unexpected(text.error());
  // The mode is 0600 because the file carries the remote token.
  return write_file_atomically(config_path(env), *text, 0600);
}

std::string active_base_url(const SupervisorEnv& env, const DesktopConfig& config) {
  // Visibility is judged on the stored text, so a URL of only white space falls back to the local
  // engine.
  if (config.mode == "remote" && has_visible_text(config.remote_url)) {
    return normalize_url(config.remote_url);
  }
  return env.local_base_url();
}

}  // namespace quorvell::daemon_health
