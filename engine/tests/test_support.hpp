#pragma once

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine.hpp"

namespace quorvell::engine::testing {

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct HttpResult {
  unsigned status = 0;
  std::map<std::string, std::string> headers;
  std::string body;

  [[nodiscard]] nlohmann::json json() const { return nlohmann::json::parse(body); }
  [[nodiscard]] std::string header(const std::string& name) const;
};

// One request over a new loopback connection; `target` is sent exactly as given.
[[nodiscard]] HttpResult http_request(std::uint16_t port, boost::beast::http::verb method,
                                      const std::string& target, const std::string& body = "",
                                      const std::map<std::string, std::string>& headers = {});

// Variables the engine reads from its environment lookup (nothing else is set there).
using EngineEnvironment = std::map<std::string, std::string>;

// An engine served by this test process on a free loopback port with a temporary home, or with
// `home` when given (which then outlives it, so a second engine can start on the same data).
class RunningEngine {
 public:
  explicit RunningEngine(std::filesystem::path web_dist = {}, EngineEnvironment environment = {},
                         std::filesystem::path home = {});
  ~RunningEngine();

  [[nodiscard]] std::uint16_t port() const { return engine_->port(); }
  [[nodiscard]] const std::string& token() const { return engine_->token(); }
  // The temporary folder that holds the engine's home (in "home" below it) unless one was given.
  [[nodiscard]] const std::filesystem::path& home() const { return home_.path(); }
  // The engine's home folder itself.
  [[nodiscard]] const std::filesystem::path& engine_home() const { return engine_home_; }

  // A request carrying the token in the Authorization header.
  [[nodiscard]] HttpResult call(boost::beast::http::verb method, const std::string& target,
                                const std::string& body = "",
                                std::map<std::string, std::string> headers = {}) const;

 private:
  TempDir home_;
  std::filesystem::path engine_home_;
  std::unique_ptr<Engine> engine_;
  std::thread thread_;
};

// A request body the engine must refuse with a 400 whose English detail contains a text.
struct RefusedBody {
  std::string body;
  std::string expected_in_detail;
};

// Sends each body to `target` and checks that it is refused as described.
void expect_refused(const RunningEngine& engine, boost::beast::http::verb method, const std::string& target,
                    const std::vector<RefusedBody>& bodies);

// A loopback port that nothing listens on at the moment of asking.
[[nodiscard]] std::uint16_t free_port();

// The time `from_now` away from now, as the engine writes times (local, with the offset).
[[nodiscard]] std::string in(std::chrono::seconds from_now);

}  // namespace quorvell::engine::testing
