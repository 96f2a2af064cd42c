#pragma once

#include <cstddef>
#include <deque>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agents/output_cleaner.hpp"
#include "core/child_process.hpp"

namespace quorvell::engine::agents {

// What a run keeps of its tool's output: the run's log file (plain text, up to 8 MiB, then only
// a line saying the rest was dropped), and in memory the last 200 lines (4,000 characters each),
// the end of standard output as the reply (64 KiB) and the Codex thread id of the first event.
class RunOutput {
 public:
  static constexpr std::size_t kLogLimit = 8u << 20;
  static constexpr std::size_t kTailLines = 200;
  static constexpr std::size_t kLineCharacters = 4000;
  static constexpr std::size_t kReplyBytes = 64u << 10;

  // Opens the log file (0600, created new); the system error's text when it cannot.
  [[nodiscard]] static std::expected<RunOutput, std::string> open(const std::filesystem::path& log_file);

  RunOutput(RunOutput&&) noexcept;
  RunOutput& operator=(RunOutput&&) = delete;
  RunOutput(const RunOutput&) = delete;
  RunOutput& operator=(const RunOutput&) = delete;
  ~RunOutput();

  // Takes one chunk of raw output from `stream`.
  void take(OutputStream stream, std::string_view bytes);
  // Ends the unfinished lines of both streams; call once after the tool ended.
  void finish();

  // The last complete or unfinished line of output, for the live view; safe from any thread.
  [[nodiscard]] std::string last_line() const;
  // The last lines, oldest first.
  [[nodiscard]] std::vector<std::string> tail() const;
  // The end of standard output, trimmed.
  [[nodiscard]] std::string reply() const;
  [[nodiscard]] bool truncated() const { return truncated_; }
  // The thread id Codex names in its first JSON event, when seen.
  [[nodiscard]] const std::optional<std::string>& codex_thread() const { return codex_thread_; }

 private:
  explicit RunOutput(int fd) : fd_(fd) {}
  void store(std::string_view text);
  void keep_lines(std::size_t stream, std::string_view text);
  void watch_for_thread(std::string_view line);
  void take_raw_tail(std::size_t index);

  int fd_ = -1;
  std::size_t stored_ = 0;
  bool truncated_ = false;
  OutputCleaner cleaners_[2];
  std::string partial_[2];
  // Past the log's limit: the raw end of each stream, cleaned when the run ends.
  std::string raw_[2];
  std::deque<std::string> lines_;
  std::string reply_;
  std::optional<std::string> codex_thread_;
  bool first_event_seen_ = false;
  mutable std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
};

}  // namespace quorvell::engine::agents
