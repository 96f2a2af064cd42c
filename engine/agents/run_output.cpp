/*
 * Records a tool's output while a run goes on. take cleans each chunk with the stream's
 * OutputCleaner, writes it to the log file, keeps the end of standard output as the reply, and
 * splits both streams into a capped deque of recent lines. Once the log reaches kLogLimit, take
 * stops cleaning and keeps only the raw last 256 KiB of each stream. finish then cleans those
 * tails, rebuilds the reply and lines from them, and flushes what the cleaners still hold. A mutex
 * guards the lines, partial lines and raw tails, so last_line and tail can be read from other
 * threads.
 */
#include "agents/run_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

// Written into the log once, at the point where it reaches kLogLimit.
constexpr std::string_view kTruncatedLine = "\n[… output beyond 8 MiB was not stored …]\n";
// Past the log's limit only the raw end of each stream is kept, this much, and cleaned when
// the run ends: the tail and the reply come from there, and a flood costs little more than a copy.
constexpr std::size_t kRawTail = 256u << 10;

// Partial writes and EINTR are retried; any other error or a zero-byte write drops the rest of the
// text unreported.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = ::write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace

std::expected<RunOutput, std::string> RunOutput::open(const std::filesystem::path& log_file) {
  // O_EXCL makes opening fail when the file already exists, so a run never writes into an earlier
  // log; 0600 limits it to the owner.
  const int fd = ::open(log_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(std::strerror(errno));
  return RunOutput(fd);
}

// A std::mutex cannot move, so it is held through unique_ptr and the pointer moves; the source's
// fd becomes -1 so its destructor leaves the file open.
RunOutput::RunOutput(RunOutput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      stored_(other.stored_),
      truncated_(other.truncated_),
      cleaners_{other.cleaners_[0], other.cleaners_[1]},
      partial_{std::move(other.partial_[0]), std::move(other.partial_[1])},
      raw_{std::move(other.raw_[0]), std::move(other.raw_[1])},
      lines_(std::move(other.lines_)),
      reply_(std::move(other.reply_)),
      codex_thread_(std::move(other.codex_thread_)),
      first_event_seen_(other.first_event_seen_),
      mutex_(std::move(other.mutex_)) {}

RunOutput::~RunOutput() {
  if (fd_ >= 0) ::close(fd_);
}

void RunOutput::take(OutputStream stream, std::string_view bytes) {
  const auto index = static_cast<std::size_t>(stream);
  if (truncated_) {
    std::lock_guard guard(*mutex_);
    std::string& raw = raw_[index];
    // The raw tail may grow to twice 256 KiB before being cut back to 256 KiB, so the trim happens
    // once per 256 KiB rather than on every chunk; a chunk of 256 KiB or more replaces it with its
    // own end.
    if (bytes.size() >= kRawTail) {
      raw.assign(bytes.substr(bytes.size() - kRawTail));
    } else {
      raw.append(bytes);
      if (raw.size() > 2 * kRawTail) raw.erase(0, raw.size() - kRawTail);
    }
    return;
  }
  const std::string text = cleaners_[index].feed(bytes);
  store(text);
  if (stream == OutputStream::standard_output) {
    // The reply works the same way: trimmed only past 128 KiB, and finish cuts it to 64 KiB.
    // Example: 100 KiB plus a 40 KiB chunk gives 140 KiB, cut to the last 64 KiB.
    if (text.size() >= kReplyBytes) {
      reply_.assign(text, text.size() - kReplyBytes);
    } else {
      reply_.append(text);
      if (reply_.size() > 2 * kReplyBytes) reply_.erase(0, reply_.size() - kReplyBytes);
    }
  }
  keep_lines(index, text);
}

void RunOutput::store(std::string_view text) {
  if (truncated_ || fd_ < 0) return;
  // Example: with stored_ 10 bytes below the limit and a 30-byte text, 10 bytes and the note are
  // written, and take keeps only raw tails from then on.
  if (stored_ + text.size() > kLogLimit) {
    write_all(fd_, text.substr(0, kLogLimit - stored_));
    write_all(fd_, kTruncatedLine);
    stored_ = kLogLimit;
    truncated_ = true;
    return;
  }
  write_all(fd_, text);
  stored_ += text.size();
}

void RunOutput::keep_lines(std::size_t stream, std::string_view text) {
  std::lock_guard guard(*mutex_);
  std::string& partial = partial_[stream];
  // Until its first nonempty line, standard output is taken whole so that line reaches
  // watch_for_thread. Otherwise, when a chunk has more than kTailLines line ends, it starts after
  // the 201st from the end and the pending partial line is dropped.
  if (stream != 0 || first_event_seen_) {
    // Only the last lines stay: a chunk of more lines starts after the line end before them.
    std::size_t newlines = 0;
    for (auto end = text.size(); end > 0;) {
      const auto found = text.rfind('\n', end - 1);
      if (found == std::string_view::npos) break;
      if (++newlines > kTailLines) {
        text.remove_prefix(found + 1);
        partial.clear();
        break;
      }
      end = found;
    }
  }
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto piece = text.substr(0, end);
    // Bytes beyond what a line keeps (4 per character at most) need not be gathered.
    if (partial.size() < 4 * kLineCharacters) partial.append(piece.substr(0, 4 * kLineCharacters - partial.size()));
    if (end == std::string_view::npos) return;
    std::string line = utf8_prefix(partial, kLineCharacters);
    partial.clear();
    text.remove_prefix(end + 1);
    // Only standard output lines before the first nonempty one are checked; watch_for_thread sets
    // first_event_seen_ on that line whatever it holds.
    if (stream == 0 && !first_event_seen_) watch_for_thread(line);
    lines_.push_back(std::move(line));
    if (lines_.size() > kTailLines) lines_.pop_front();
  }
}

void RunOutput::watch_for_thread(std::string_view line) {
  if (line.empty()) return;
  first_event_seen_ = true;
  // If the first nonempty line is not a JSON object with a string thread_id, the run keeps no
  // thread id.
  if (line.front() != '{') return;
  auto event = nlohmann::json::parse(line, nullptr, false);
  if (!event.is_object()) return;
  auto id = event.find("thread_id");
  if (id == event.end() || !id->is_string()) return;
  const auto& text = id->get_ref<const std::string&>();
  // It goes back to Codex as an argument after "--": letters, digits and dashes only.
  if (text.empty() || text.size() > 100 || text.find_first_not_of("0123456789abcdefABCDEF-") != std::string::npos) return;
  codex_thread_ = text;
}

void RunOutput::take_raw_tail(std::size_t index) {
  std::string raw;
  {
    std::lock_guard guard(*mutex_);
    // Swapping under the lock empties raw_ so last_line no longer reads it, and the cleaning below
    // runs unlocked.
    raw.swap(raw_[index]);
    if (raw.empty()) return;
    // The first kept line is likely cut, and so may be a sequence in it: both start afresh.
    partial_[index].clear();
  }
  const auto first_end = raw.find('\n');
  // The first line of the tail is dropped as likely cut; a tail with no line end is dropped
  // entirely.
  raw.erase(0, first_end == std::string::npos ? raw.size() : first_end + 1);
  // The old cleaner's state belongs to bytes before the tail, so a fresh one is used.
  cleaners_[index] = OutputCleaner();
  const std::string text = cleaners_[index].feed(raw);
  // The reply kept before truncation is replaced by the end of the cleaned standard output tail.
  if (index == 0) reply_ = text.size() > kReplyBytes ? text.substr(text.size() - kReplyBytes) : text;
  keep_lines(index, text);
}

void RunOutput::finish() {
  for (std::size_t index = 0; index < 2; ++index) {
    // Raw tails are folded in before the cleaner is flushed, so the flush follows the tail's
    // bytes.
    take_raw_tail(index);
    const std::string rest = cleaners_[index].finish();
    store(rest);
    bool unfinished = !rest.empty();
    {
      std::lock_guard guard(*mutex_);
      unfinished = unfinished || !partial_[index].empty();
    }
    // A trailing line end closes the unfinished line so it enters the tail.
    if (unfinished) keep_lines(index, rest + "\n");
  }
  if (reply_.size() > kReplyBytes) reply_.erase(0, reply_.size() - kReplyBytes);
}

std::string RunOutput::last_line() const {
  std::lock_guard guard(*mutex_);
  for (const auto& raw : raw_) {
    // The last complete line of the raw end, cleaned on its own.
    const auto end = raw.rfind('\n');
    // When end is 0, the only line end is the first byte and no line precedes it.
    if (end == std::string::npos || end == 0) continue;
    const auto before = raw.rfind('\n', end - 1);
    const auto start = before == std::string::npos ? 0 : before + 1;
    OutputCleaner cleaner;
    const auto line = cleaner.feed(std::string_view(raw).substr(start, end - start));
    if (!trim_blanks(line).empty()) return utf8_prefix(line, kLineCharacters);
  }
  for (std::size_t index = 0; index < 2; ++index) {
    // Next comes an unfinished line, standard output first, then the newest nonblank complete
    // line.
    if (!trim_blanks(partial_[index]).empty()) return utf8_prefix(partial_[index], kLineCharacters);
  }
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    if (!trim_blanks(*line).empty()) return *line;
  }
  return "";
}

std::vector<std::string> RunOutput::tail() const {
  std::lock_guard guard(*mutex_);
  return {lines_.begin(), lines_.end()};
}

std::string RunOutput::reply() const {
  std::string text = reply_;
  // The kept end may start inside a character.
  std::size_t start = 0;
  while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) ++start;
  return trim_blanks(text.substr(start));
}

}  // namespace quorvell::engine::agents
