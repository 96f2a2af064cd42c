#pragma once
// Desktop tests against a real engine: the test starts quorvell-daemon in its temporary home and
// points the shell at it as a remote server, so the page the shell shows talks to that engine.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/desktop/desktop_session_test.h"

namespace quorvell::testing {

// What `command` printed on its standard output, without the last line end.
[[nodiscard]] std::string output_of(const std::string& command);

class EngineDesktopTest : public DesktopSessionTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(engine_port_); }
  // Starts an engine with its home in `home` on `port` and waits until it answers; the token
  // it made goes into `token`.
  [[nodiscard]] static std::unique_ptr<ShellProcess> start_engine(const std::filesystem::path& home, int port,
                                                                  std::string& token);
  // The engine's answer to an authenticated request; `body` makes it a POST.
  [[nodiscard]] std::string engine_call(const std::string& path, const std::string& body = "") const {
    return engine_call(engine_port_, token_, path, body);
  }
  // The same for the engine on `port` with its `token`.
  [[nodiscard]] static std::string engine_call(int port, const std::string& token, const std::string& path,
                                               const std::string& body = "");
  // True once a connection to the engine stays open: the page's event socket does, while a
  // request (the page's or this test's) may be seen open for a moment and then close.
  [[nodiscard]] bool page_connected() const { return page_connected(engine_port_); }
  // The same for the engine on `port`.
  [[nodiscard]] static bool page_connected(int port);

  std::unique_ptr<ShellProcess> engine_;
  std::string token_;

 private:
  // The connections to the engine on `port` open right now, one line each.
  [[nodiscard]] static std::set<std::string> open_connections(int port);
};

}  // namespace quorvell::testing
