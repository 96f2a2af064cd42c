/*
 * Tests ensure_local_daemon, engine_environment, stop_managed_sidecar and close_managed_sidecar
 * against a fake engine program placed in a temporary executable directory. Each test starts from
 * the SupervisorTest environment, with a free local port and pauses that cost nothing unless
 * use_real_pauses is called. The SidecarState in state_ carries the managed child from one call to
 * the next. The fake engine's behaviour is set through fake_engine.conf before it starts. Its
 * starts.log, its given-<pid>.txt files and the sidecar log are read back to check how many
 * engines started and what each one received.
 */
#include "daemon_health/managed_engine.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <latch>
#include <thread>

#include "daemon_health/engine_home.h"
#include "daemon_health/health_probe.h"
#include "loopback_http_server.h"
#include "supervisor_fixture.h"

namespace quorvell::daemon_health {
namespace {

using testing::eventually;
using testing::process_exists;
using testing::read_lines;
using testing::read_text;
using testing::write_text;

class ManagedEngineTest : public testing::SupervisorTest {
 protected:
  // Stops any engine a test left running. Because this runs before the base fixture restores PATH
  // and removes the temporary directory, no engine outlives its test.
  ~ManagedEngineTest() override { stop_managed_sidecar(&state_); }

  std::vector<std::string> starts() const { return read_lines(engine_home() / "starts.log"); }
  std::string sidecar_log() const { return read_text(engine_home() / "logs" / "sidecar.log"); }
  // Tells the fake engine how to behave on its next start.
  void configure_engine(const std::string& lines) {
    std::filesystem::create_directories(engine_home());
    write_text(engine_home() / "fake_engine.conf", lines);
  }
  // Reads the slot under with_slot's locking and gives -1 when no child is held, so tests can tell
  // "nothing managed" apart from any real pid.
  int managed_pid() {
    return state_.with_slot(
        [](SidecarSlot& slot) { return slot.child ? static_cast<int>(slot.child->pid()) : -1; });
  }

  SidecarState state_;
};

TEST_F(ManagedEngineTest, GivesTheEngineItsEnvironment) {
  // With no web-dist directory beside the executable, exactly four variables are given, with PATH
  // last.
  const auto without_page = engine_environment(env_);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"QUORVELL_HOME", engine_home().string()},
      {"QUORVELL_HOST", "0.0.0.0"},
      {"QUORVELL_PORT", std::to_string(env_.local_port)},
      {"PATH", expanded_path_env(env_)},
  };
  EXPECT_EQ(without_page, expected);
  // Creating web-dist inserts QUORVELL_WEB_DIST_DIR at index 3. That pushes PATH to index 4,
  // giving five entries in all.
  std::filesystem::create_directories(*env_.executable_dir / "web-dist");
  const auto with_page = engine_environment(env_);
  ASSERT_EQ(with_page.size(), 5u);
  EXPECT_EQ(with_page[3], std::make_pair(std::string("QUORVELL_WEB_DIST_DIR"),
                                         (*env_.executable_dir / "web-dist").string()));
  EXPECT_EQ(with_page[4].first, "PATH");
}

TEST_F(ManagedEngineTest, AnEngineAlreadyAnsweringIsUsedAsItIs) {
  // Something already answering on local_port counts as a running engine, so the call returns
  // true, nothing is written to starts.log and the slot stays empty.
  testing::LoopbackHttpServer running(
      [](const auto&) {
        return testing::Reply{200, "{}"};
      },
      env_.local_port);
  ship_fake_engine();
  EXPECT_EQ(ensure_local_daemon(env_, &state_), true);
  EXPECT_TRUE(starts().empty());
  EXPECT_EQ(managed_pid(), -1);
}

TEST_F(ManagedEngineTest, WithoutAnEngineExecutableAnswersFalseAtOnce) {
  // Any call to sleep would be counted here. Zero pauses shows that a missing executable ends the
  // call before any waiting.
  int pauses = 0;
  env_.sleep = [&](std::chrono::milliseconds) { ++pauses; };
  EXPECT_EQ(ensure_local_daemon(env_, &state_), false);
  EXPECT_EQ(pauses, 0);
}

TEST_F(ManagedEngineTest, StartsOneEngineForConcurrentCallers) {
  ship_fake_engine();
  // The configured delay and real pauses make both calls overlap the start-up. The check is that
  // only one start is logged and both callers get true.
  configure_engine("delay_ms=300\n");
  use_real_pauses();
  std::expected<bool, std::string> first;
  std::expected<bool, std::string> second;
  // The callers stay, like the shell's workers, until the checks are done: an engine ends with
  // the thread that started it.
  std::latch answered(2);
  std::latch checked(1);
  std::thread a([&] {
    first = ensure_local_daemon(env_, &state_);
    answered.count_down();
    checked.wait();
  });
  std::thread b([&] {
    second = ensure_local_daemon(env_, &state_);
    answered.count_down();
    checked.wait();
  });
  // Its destructor releases and joins both callers even when an ASSERT below returns early.
  // Destroying a joinable std::thread would call std::terminate.
  struct ReleaseCallers {
    std::latch& checked;
    std::thread& a;
    std::thread& b;
    ~ReleaseCallers() {
      checked.count_down();
      a.join();
      b.join();
    }
  } release{checked, a, b};
  answered.wait();
  EXPECT_EQ(first, true);
  EXPECT_EQ(second, true);
  ASSERT_EQ(starts().size(), 1u);
  // Each line of starts.log is the pid of a started engine, and the slot's child must be that same
  // process.
  const std::string pid = starts()[0];
  EXPECT_EQ(std::to_string(managed_pid()), pid);

  // Shows what the engine saw: web-dist is absent, so the variable is unset, and standard input is
  // /dev/null.
  const auto given = read_lines(engine_home() / ("given-" + pid + ".txt"));
  EXPECT_EQ(given, (std::vector<std::string>{
                       "QUORVELL_HOST=0.0.0.0",
                       "QUORVELL_PORT=" + std::to_string(env_.local_port),
                       "QUORVELL_WEB_DIST_DIR=<unset>",
                       "PATH=" + expanded_path_env(env_),
                       "stdin=/dev/null",
                   }));
  EXPECT_NE(sidecar_log().find("fake engine " + pid + " says hello on stdout"), std::string::npos);
  EXPECT_NE(sidecar_log().find("fake engine " + pid + " says hello on stderr"), std::string::npos);
}

TEST_F(ManagedEngineTest, ACrashedEngineIsReapedAndReplacedAppendingToTheSameLog) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int first = managed_pid();
  ASSERT_GT(first, 0);
  // SIGKILL plays the crash. The supervisor must notice it and reap the child on its own, with no
  // call from the test.
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  // Reaped without anyone asking: no zombie stays behind, and the slot empties.
  EXPECT_TRUE(eventually([&] { return !process_exists(first); }));
  EXPECT_TRUE(eventually([&] { return managed_pid() == -1; }));

  // The next call starts a replacement. The sidecar log still holds the first engine's lines, so
  // output is appended rather than replaced.
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int second = managed_pid();
  EXPECT_NE(second, first);
  EXPECT_EQ(starts(), (std::vector<std::string>{std::to_string(first), std::to_string(second)}));
  EXPECT_NE(sidecar_log().find("fake engine " + std::to_string(first)), std::string::npos);
  EXPECT_NE(sidecar_log().find("fake engine " + std::to_string(second)), std::string::npos);
}

TEST_F(ManagedEngineTest, StoppingKillsAndReapsOnlyTheShellsOwnEngine) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int managed = managed_pid();
  stop_managed_sidecar(&state_);
  // No eventually here: stop_managed_sidecar must have killed and reaped the child before
  // returning.
  EXPECT_FALSE(process_exists(managed));  // killed and reaped before stop returned
  EXPECT_EQ(managed_pid(), -1);

  // An engine the shell did not start (the always-on service's) is used but never stopped.
  SpawnRequest service;
  // Spawned directly rather than through state_, so the shell does not own it and must leave it
  // running.
  service.program = QUORVELL_FAKE_ENGINE;
  service.environment = engine_environment(env_);
  service.output_log = root_.path() / "service.log";
  auto outside = ChildProcess::spawn(service);
  ASSERT_TRUE(outside);
  // Wait for it to answer first: probing earlier would start a managed engine racing it for the
  // port.
  ASSERT_TRUE(eventually([&] { return is_url_healthy(env_.local_base_url()); }));
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  EXPECT_EQ(managed_pid(), -1);
  stop_managed_sidecar(&state_);
  // try_wait returning false means the outside engine is still alive after stop_managed_sidecar.
  EXPECT_EQ(outside->try_wait(), false);
  outside->kill_and_wait();
}

TEST_F(ManagedEngineTest, AnEngineThatNeverAnswersGivesFalseAndKeepsRunning) {
  ship_fake_engine();
  configure_engine("never_ready\n");
  int probes_paused = 0;
  // Every pause between probes must be 350 ms. Forty of them (40 × 350 = 14000 ms of requested
  // pauses) are taken before the call gives up with false.
  env_.sleep = [&](std::chrono::milliseconds pause) {
    EXPECT_EQ(pause, std::chrono::milliseconds(350));
    ++probes_paused;
  };
  EXPECT_EQ(ensure_local_daemon(env_, &state_), false);
  EXPECT_EQ(probes_paused, 40);
  const int pid = managed_pid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(process_exists(pid));

  // A second call finds it still running and starts no other.
  EXPECT_EQ(ensure_local_daemon(env_, &state_), false);
  EXPECT_EQ(managed_pid(), pid);
  EXPECT_TRUE(eventually([&] { return starts().size() == 1; }));
}

TEST_F(ManagedEngineTest, AFailedStartIsReportedAndLeavesTheSlotEmpty) {
  const auto engine = *env_.executable_dir / "quorvell-daemon";
  // Readable but not executable, so launching fails with EACCES. The error joins the path with the
  // system's "Permission denied" text.
  write_text(engine, "not a program");  // a regular file that cannot be executed
  std::filesystem::permissions(engine, std::filesystem::perms::owner_read);
  const auto started = ensure_local_daemon(env_, &state_);
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(),
            "Failed to launch embedded daemon " + engine.string() + ": Permission denied");
  EXPECT_EQ(managed_pid(), -1);
}

TEST_F(ManagedEngineTest, AfterClosingAtExitNoEngineIsStartedAnyMore) {
  ship_fake_engine();
  use_real_pauses();
  ASSERT_EQ(ensure_local_daemon(env_, &state_), true);
  const int child = managed_pid();
  // Closing kills the engine and also marks the state, so a later call refuses to start another.
  // Pauses are made free again so that call costs no time.
  close_managed_sidecar(&state_);
  EXPECT_FALSE(process_exists(child));
  env_.sleep = [](std::chrono::milliseconds) {};
  EXPECT_EQ(ensure_local_daemon(env_, &state_), false);
  EXPECT_EQ(managed_pid(), -1);
  EXPECT_EQ(starts().size(), 1u);
}

TEST_F(ManagedEngineTest, WithoutTheStateNothingIsStarted) {
  ship_fake_engine();
  // A null state starts nothing, and stopping a null state must simply return.
  EXPECT_EQ(ensure_local_daemon(env_, nullptr), false);
  EXPECT_TRUE(starts().empty());
  stop_managed_sidecar(nullptr);
}

}  // namespace
}  // namespace quorvell::daemon_health
