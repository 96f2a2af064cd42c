#include "supervisor_fixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "loopback_http_server.h"

namespace quorvell::daemon_health::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvell-test-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX in the buffer itself, which is why data() is passed. Failure
  // throws, so no test runs without its directory.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload keeps a removal failure from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

SupervisorTest::SupervisorTest() {
  const char* path = std::getenv("PATH");
  // An unset PATH is saved as an empty string, and the destructor then sets PATH to empty rather
  // than unsetting it.
  saved_path_ = path == nullptr ? "" : path;
  for (const char* dir : {"home", "bin", "stand-ins"}) {
    std::filesystem::create_directories(root_.path() / dir);
  }
  env_.user_home = root_.path() / "home";
  env_.executable_dir = root_.path() / "bin";
  // The supervisor is given a fixed search path instead of the process PATH, so its results do not
  // depend on the machine running the tests.
  env_.path_var = "/usr/bin:/bin";
  env_.platform = HostPlatform::gnu_linux;
  env_.local_port = free_loopback_port();
  // Waits are no-ops by default, so tests that never start a real engine run instantly.
  env_.sleep = [](std::chrono::milliseconds) {};
  // The stand-ins come first on the PATH that the supervisor's programs are looked up on.
  ::setenv("PATH", ((root_.path() / "stand-ins").string() + ":" + saved_path_).c_str(), 1);
}

SupervisorTest::~SupervisorTest() {
  ::setenv("PATH", saved_path_.c_str(), 1);
}

std::filesystem::path SupervisorTest::engine_home() const {
  return root_.path() / "home" / ".quorvell";
}

void SupervisorTest::use_real_pauses() {
  env_.sleep = [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); };
}

void SupervisorTest::ship_fake_engine(const std::string& name) {
  // A symbolic link, not a copy, so the executable directory runs the built fake engine under
  // whatever name the test asks for.
  std::filesystem::create_symlink(QUORVELL_FAKE_ENGINE, root_.path() / "bin" / name);
}

void SupervisorTest::install_stand_in(const std::string& name) {
  const auto dir = root_.path() / "stand-ins";
  const auto program = dir / name;
  // The generated script logs "<name> <args>" to calls.log, then checks each argument against
  // <name>.fail. grep -qxF matches whole lines as fixed text, and -- keeps an argument that starts
  // with a dash from being read as an option. The first match prints a refusal to stderr and exits
  // with status 3.
  write_text(program,
             "#!/bin/sh\n"
             "echo \"" +
                 name + " $*\" >> '" + (dir / "calls.log").string() +
                 "'\n"
                 "fails='" +
                 (dir / (name + ".fail")).string() +
                 "'\n"
                 "for argument in \"$@\"; do\n"
                 "  if [ -f \"$fails\" ] && grep -qxF -- \"$argument\" \"$fails\"; then\n"
                 "    echo \"  " +
                 name +
                 " refused $argument  \" >&2\n"
                 "    exit 3\n"
                 "  fi\n"
                 "done\n");
  // owner_all includes execute permission, so the script can be run by name from PATH.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

std::vector<std::string> SupervisorTest::stand_in_calls() const {
  return read_lines(root_.path() / "stand-ins" / "calls.log");
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void write_text(const std::filesystem::path& path, const std::string& text) {
  // Opening an std::ofstream truncates any existing file, so this replaces the content rather than
  // appending to it.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  // A missing file fails to open, and getline then fails at once, giving an empty vector.
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The condition is always tested at least once, even with a zero limit. The deadline is
    // checked only after a miss.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool process_exists(int pid) {
  // Signal 0 tests for the process without sending anything. Any error other than ESRCH, such as
  // EPERM, still counts as existing, and zombies keep their pid until reaped.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace quorvell::daemon_health::testing
