/*
 * Writes a file through a temporary: create() makes a hidden, uniquely named file beside the
 * target, the caller writes through descriptor(), and commit() sets the usual mode, syncs, closes
 * and renames it over the target. Until commit succeeds, the object owns the descriptor and the
 * temporary name, and its destructor closes and unlinks whatever is left.
 */
#include "tool/quiz/atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

namespace quorvell::quiz {
namespace {

// Reads errno as it stands, so it is called straight after the failing call.
std::string system_error_text(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// mkstemp creates owner-only files; the finished file gets the mode a plain create would give.
mode_t default_file_mode() {
  // The mask can only be read by setting it, so it is set to 0 and put straight back; with a mask
  // of 022 the mode comes out as 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666U & ~static_cast<unsigned>(mask));
}

}  // namespace

AtomicOutput::AtomicOutput(std::filesystem::path target, std::filesystem::path temporary,
                           int descriptor)
    : target_(std::move(target)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

AtomicOutput::AtomicOutput(AtomicOutput&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {
  // A moved-from path need not be empty, so it is cleared; otherwise the source's destructor would
  // unlink the file now owned here.
  other.temporary_.clear();
}

AtomicOutput::~AtomicOutput() {
  if (descriptor_ >= 0) close(descriptor_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

std::expected<AtomicOutput, std::string> AtomicOutput::create(const std::filesystem::path& target) {
  // A hidden name in the same directory, so that the final rename stays on one file system.
  std::filesystem::path pattern = target;
  // For out/quiz.pdf the pattern is out/.quiz.pdf.XXXXXX; mkostemp rewrites the Xs in place, so it
  // gets a writable NUL-terminated copy.
  pattern.replace_filename(".");
  pattern += target.filename();
  pattern += ".XXXXXX";
  const std::string name = pattern.string();
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int descriptor = mkostemp(buffer.data(), O_CLOEXEC);
  if (descriptor < 0) return std::unexpected(system_error_text("creating the file"));
  return AtomicOutput(target, std::filesystem::path(buffer.data()), descriptor);
}

std::expected<void, std::string> AtomicOutput::commit() {
  if (fchmod(descriptor_, default_file_mode()) != 0 || fsync(descriptor_) != 0) {
    return std::unexpected(system_error_text("writing the file"));
  }
  // The descriptor is given up before close, so the destructor never closes it a second time; a
  // failed rename leaves temporary_ set, and the destructor then unlinks it.
  const int descriptor = std::exchange(descriptor_, -1);
  if (close(descriptor) != 0) return std::unexpected(system_error_text("writing the file"));
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    return std::unexpected(system_error_text("renaming the file"));
  }
  temporary_.clear();
  return {};
}

}  // namespace quorvell::quiz
