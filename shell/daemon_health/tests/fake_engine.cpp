// A stand-in for the engine that tests start through the supervisor. It honours QUORVELL_HOME
// and QUORVELL_PORT, records each start and what it was given in its home, writes a token,
// prints one line on each output stream, and answers the health and settings endpoints on
// 127.0.0.1. A file "fake_engine.conf" in its home changes its behaviour:
//   delay_ms=<n>   wait that long before listening
//   never_ready    never listen at all
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "loopback_http_server.h"

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "<unset>" : value;
}

std::string config_value(const std::filesystem::path& home, const std::string& key) {
  std::ifstream config(home / "fake_engine.conf");
  std::string line;
  while (std::getline(config, line)) {
    if (line == key) return "yes";
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

void record_start(const std::filesystem::path& home) {
  std::ofstream(home / "starts.log", std::ios::app) << ::getpid() << "\n";
  std::error_code error;
  const auto input = std::filesystem::read_symlink("/proc/self/fd/0", error);
  std::ofstream given(home / ("given-" + std::to_string(::getpid()) + ".txt"));
  given << "QUORVELL_HOST=" << variable("QUORVELL_HOST") << "\n"
        << "QUORVELL_PORT=" << variable("QUORVELL_PORT") << "\n"
        << "QUORVELL_WEB_DIST_DIR=" << variable("QUORVELL_WEB_DIST_DIR") << "\n"
        << "PATH=" << variable("PATH") << "\n"
        << "stdin=" << input.string() << "\n";
}

}  // namespace

int main() {
  namespace testing = quorvell::daemon_health::testing;
  const std::filesystem::path home = variable("QUORVELL_HOME");
  const auto port = static_cast<std::uint16_t>(std::stoi(variable("QUORVELL_PORT")));
  record_start(home);
  const std::string token = "qv_fake_" + std::to_string(::getpid());
  std::ofstream(home / "auth.token") << token << "\n";
  std::cout << "fake engine " << ::getpid() << " says hello on stdout" << std::endl;
  std::cerr << "fake engine " << ::getpid() << " says hello on stderr" << std::endl;

  if (const auto delay = config_value(home, "delay_ms"); !delay.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(delay)));
  }
  std::optional<testing::LoopbackHttpServer> server;
  if (config_value(home, "never_ready").empty()) {
    server.emplace(
        [&](const testing::ReceivedRequest& request) {
          if (request.path == "/api/v1/settings") {
            const auto auth = request.headers.find("authorization");
            const bool valid = auth != request.headers.end() && auth->second == "Bearer " + token;
            return testing::Reply{valid ? 200 : 401, "{}"};
          }
          return testing::Reply{200, R"({"status":"ok","version":"fake"})"};
        },
        port);
  }
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}
