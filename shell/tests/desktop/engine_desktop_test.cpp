/*
 * Starts the engine named by QUORVELL_ENGINE as a child process, waits until its health endpoint
 * answers, reads the token it wrote into its home, and points the shell at it. Requests to the
 * engine and the check for the page's connection run curl and ss through popen, and output_of
 * captures their standard output. SetUp needs the base fixture's home first; TearDown ends the
 * shell before the engine.
 */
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
    // Reads in 4096-byte chunks until fread gives 0, appending exactly the bytes each chunk got.
    for (std::size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    pclose(pipe);
  }
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

std::unique_ptr<ShellProcess> EngineDesktopTest::start_engine(const std::filesystem::path& home, int port,
                                                              std::string& token) {
  const char* engine = std::getenv("QUORVELL_ENGINE");
  EXPECT_NE(engine, nullptr);
  // The EXPECT above marks the failure; SetUp then stops on the empty token.
  if (engine == nullptr) return nullptr;
  auto process = std::make_unique<ShellProcess>(
      engine, std::vector<std::string>{},
      std::map<std::string, std::string>{{"QUORVELL_HOME", home.string()},
                                         {"QUORVELL_HOST", "127.0.0.1"},
                                         {"QUORVELL_PORT", std::to_string(port)},
                                         {"QUORVELL_WEB_DIST_DIR", (home / "no-page").string()}});
  // -f makes curl exit non-zero on an HTTP error status, so only a successful health answer ends
  // the wait.
  const std::string health = "curl -fs -o /dev/null http://127.0.0.1:" + std::to_string(port) + "/api/v1/health";
  EXPECT_TRUE(eventually([&] { return run_command(health) == 0; })) << "the engine on port " << port << " did not answer";
  // Read only after the health check, so the engine has had time to write it; >> takes the first
  // whitespace-separated word and leaves `token` empty if the file is missing.
  std::ifstream(home / "auth.token") >> token;
  EXPECT_FALSE(token.empty());
  return process;
}

void EngineDesktopTest::SetUp() {
  DesktopSessionTest::SetUp();
  engine_ = start_engine(home_ / "engine", engine_port_, token_);
  ASSERT_FALSE(token_.empty());
  use_remote_engine(url(), token_);
}

void EngineDesktopTest::TearDown() {
  // The shell goes first, so its page's connections end before the engine does.
  shell_.reset();
  engine_.reset();
  DesktopSessionTest::TearDown();
}

std::string EngineDesktopTest::engine_call(int port, const std::string& token, const std::string& path,
                                           const std::string& body) {
  // With -f a failing status prints nothing to stdout, so the caller gets ""; -sS keeps errors on
  // stderr, which popen does not capture.
  std::string command = "curl -fsS -H 'Authorization: Bearer " + token + "' -H 'Content-Type: application/json'";
  if (!body.empty()) command += " -d '" + body + "'";
  return output_of(command + " http://127.0.0.1:" + std::to_string(port) + "/api/v1" + path);
}

std::set<std::string> EngineDesktopTest::open_connections(int port) {
  std::set<std::string> lines;
  // -H drops the header and sport filters to connections the engine accepted, so each line is one
  // connection.
  std::istringstream listing(output_of("ss -tnH state established '( sport = :" + std::to_string(port) + " )'"));
  for (std::string line; std::getline(listing, line);) lines.insert(line);
  return lines;
}

bool EngineDesktopTest::page_connected(int port) {
  const auto before = open_connections(port);
  if (before.empty()) return false;
  settle(std::chrono::milliseconds(500));
  // A line present in both snapshots 500 ms apart is a connection that lasted: before {A,B}, after
  // {B,C} gives true through B.
  return std::ranges::any_of(open_connections(port), [&](const std::string& line) { return before.contains(line); });
}

}  // namespace quorvell::testing
