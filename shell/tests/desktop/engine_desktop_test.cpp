#include "tests/desktop/engine_desktop_test.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace quorvell::testing {

std::string output_of(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r"); pipe != nullptr) {
    char chunk[4096];
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

void EngineDesktopTest::SetUp() {
  DesktopSessionTest::SetUp();
  const char* engine = std::getenv("QUORVELL_ENGINE");
  ASSERT_NE(engine, nullptr);
  engine_ = std::make_unique<ShellProcess>(
      engine, std::vector<std::string>{},
      std::map<std::string, std::string>{{"QUORVELL_HOME", (home_ / "engine").string()},
                                         {"QUORVELL_HOST", "127.0.0.1"},
                                         {"QUORVELL_PORT", std::to_string(engine_port_)},
                                         {"QUORVELL_WEB_DIST_DIR", (home_ / "no-page").string()}});
  ASSERT_TRUE(eventually([&] { return run_command("curl -fs -o /dev/null " + url() + "/api/v1/health") == 0; }))
      << "the engine did not answer";
  std::ifstream(home_ / "engine" / "auth.token") >> token_;
  ASSERT_FALSE(token_.empty());
  use_remote_engine(url(), token_);
}

void EngineDesktopTest::TearDown() {
  shell_.reset();
  engine_.reset();
  DesktopSessionTest::TearDown();
}

std::string EngineDesktopTest::engine_call(const std::string& path, const std::string& body) const {
  std::string command = "curl -fsS -H 'Authorization: Bearer " + token_ + "' -H 'Content-Type: application/json'";
  if (!body.empty()) command += " -d '" + body + "'";
  return output_of(command + " " + url() + "/api/v1" + path);
}

std::set<std::string> EngineDesktopTest::open_connections() const {
  std::set<std::string> lines;
  std::istringstream listing(
      output_of("ss -tnH state established '( sport = :" + std::to_string(engine_port_) + " )'"));
  for (std::string line; std::getline(listing, line);) lines.insert(line);
  return lines;
}

bool EngineDesktopTest::page_connected() const {
  const auto before = open_connections();
  if (before.empty()) return false;
  settle(std::chrono::milliseconds(500));
  return std::ranges::any_of(open_connections(), [&](const std::string& line) { return before.contains(line); });
}

}  // namespace quorvell::testing
