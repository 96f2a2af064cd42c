#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "daemon_health/supervisor_env.h"

namespace quorvell::daemon_health::testing {

// A fresh directory under the system's temporary directory, removed afterwards.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Each test gets a temporary user home, an executable directory, an engine home, a free local
// port and no real pauses; nothing touches the real home or port 18790.
class SupervisorTest : public ::testing::Test {
 protected:
  SupervisorTest();
  ~SupervisorTest() override;

  // Lets the supervisor's waits take real time, for tests where an engine really starts.
  void use_real_pauses();
  // Puts the fake engine into the executable directory under `name`.
  void ship_fake_engine(const std::string& name = "quorvell-daemon");
  // Writes a stand-in program `name` on PATH that appends "<name> <arguments>" to calls.log and
  // fails with "<name> refused <argument>" on standard error when any of its arguments is listed
  // in <name>.fail (one per line).
  void install_stand_in(const std::string& name);
  // The lines that stand-in programs recorded.
  [[nodiscard]] std::vector<std::string> stand_in_calls() const;

  [[nodiscard]] std::filesystem::path engine_home() const;

  TemporaryDirectory root_;
  SupervisorEnv env_;

 private:
  std::string saved_path_;
};

// The whole content of `path` ("" when missing).
[[nodiscard]] std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);
// The lines of `path`, without their newlines.
[[nodiscard]] std::vector<std::string> read_lines(const std::filesystem::path& path);

// Polls `condition` every 20 ms for up to `limit`; returns its last value.
[[nodiscard]] bool eventually(const std::function<bool()>& condition,
                              std::chrono::milliseconds limit = std::chrono::seconds(10));

// True while a process with id `pid` exists, zombies included.
[[nodiscard]] bool process_exists(int pid);

}  // namespace quorvell::daemon_health::testing
