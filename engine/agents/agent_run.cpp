/*
 * Runs one agent child process on a background thread and reports its result once. `start` opens
 * the run log, makes a nonblocking eventfd that serves as the stop signal, starts the child, and
 * then starts the thread running `read_until_end`. That thread passes output into `RunOutput`,
 * calls `on_output` at most once every five seconds, builds a `RunResult` when the child ends, and
 * calls `on_finished` before setting `reported_`. `request_stop` records the first stop reason and
 * signals the eventfd. The destructor asks for a stop and joins the thread, and `wait_reported`
 * blocks until the result has been handed over.
 */
#include "agents/agent_run.hpp"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kOutputEventSpacing = std::chrono::seconds(5);

// The reply Codex wrote, at most `limit` bytes.
std::string read_reply_file(const std::filesystem::path& file, std::size_t limit) {
  // O_NOFOLLOW refuses a symbolic link as the last path component. An open failure, including a
  // missing file, gives an empty reply.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return "";
  std::string content(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t read = ::read(fd, content.data() + got, limit - got);
    // End of file and read errors both end the read. Bytes beyond `limit` are never read, and the
    // buffer shrinks to what arrived.
    if (read <= 0) break;
    got += static_cast<std::size_t>(read);
  }
  ::close(fd);
  content.resize(got);
  return content;
}

}  // namespace

std::expected<std::shared_ptr<AgentRun>, std::string> AgentRun::start(RunSetup setup,
                                                                       std::function<void()> on_output,
                                                                       OnFinished on_finished) {
  auto output = RunOutput::open(setup.log_file);
  if (!output) return std::unexpected("opening the run log: " + output.error());
  // The eventfd is given to `child_.run` as its stop descriptor, so a write to it reaches the wait
  // loop.
  UniqueFd stop_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (stop_fd.get() < 0) return std::unexpected(std::string("eventfd: ") + std::strerror(errno));
  auto child = Child::start(setup.child);
  if (!child) return std::unexpected(child.error());
  std::shared_ptr<AgentRun> run(new AgentRun(std::move(setup), std::move(*child), std::move(*output), std::move(stop_fd)));
  // The thread holds a plain pointer: the run outlives it, since its destructor joins it.
  run->thread_ = std::thread([self = run.get(), on_output = std::move(on_output), on_finished = std::move(on_finished)] {
    self->read_until_end(on_output, on_finished);
  });
  return run;
}

AgentRun::AgentRun(RunSetup setup, Child child, RunOutput output, UniqueFd stop_fd)
    : setup_(std::move(setup)),
      child_(std::move(child)),
      output_(std::move(output)),
      stop_fd_(std::move(stop_fd)),
      pid_(child_.pid()) {}

AgentRun::~AgentRun() {
  request_stop(StopReason::shutdown);
  if (thread_.joinable()) thread_.join();
}

void AgentRun::request_stop(StopReason reason) {
  // Compare-exchange keeps the first reason, so the destructor's shutdown never overwrites an
  // earlier user stop. The write happens every time; repeated stops only add to the counter.
  StopReason none = StopReason::none;
  stop_reason_.compare_exchange_strong(none, reason);
  const std::uint64_t one = 1;
  (void)!::write(stop_fd_.get(), &one, sizeof one);
}

// This returns only after `on_finished` has returned, because `reported_` is set after it.
void AgentRun::wait_reported() {
  std::unique_lock lock(mutex_);
  reported_changed_.wait(lock, [this] { return reported_; });
}

void AgentRun::read_until_end(const std::function<void()>& on_output, const OnFinished& on_finished) {
  const auto started = Clock::now();
  // Starting five seconds in the past makes the first output call `on_output` at once.
  auto last_event = started - kOutputEventSpacing;
  auto take = [&](OutputStream stream, std::string_view bytes) {
    output_.take(stream, bytes);
    if (Clock::now() - last_event >= kOutputEventSpacing) {
      last_event = Clock::now();
      on_output();
    }
  };
  RunResult result;
  result.outcome = child_.run(take, {.deadline = started + setup_.time_limit,
                                     .silence = std::chrono::duration_cast<std::chrono::milliseconds>(setup_.silence_limit),
                                     .stop_fd = stop_fd_.get()});
  output_.finish();
  ended_ = true;
  result.stop_reason = stop_reason_.load();
  result.duration = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
  // When a reply file is set, the reply comes from that file, capped at `RunOutput::kReplyBytes`
  // and trimmed; otherwise it comes from the captured output.
  result.reply =
      setup_.reply_file ? trim_blanks(read_reply_file(*setup_.reply_file, RunOutput::kReplyBytes)) : output_.reply();
  result.tail = output_.tail();
  result.truncated = output_.truncated();
  result.codex_thread = output_.codex_thread();
  // `on_finished` runs on the run thread without `mutex_` held. `reported_` is set only after it
  // returns, under the lock, and every waiter is woken.
  on_finished(result);
  std::lock_guard lock(mutex_);
  reported_ = true;
  reported_changed_.notify_all();
}

}  // namespace quorvell::engine::agents
