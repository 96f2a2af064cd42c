#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace quorvell::quiz {

// A file written under a temporary name beside its target and renamed onto the target only
// once complete, so a reader of the target sees the whole file or none.
class AtomicOutput {
 public:
  // Creates the temporary file in the target's directory; the error carries the system's text.
  [[nodiscard]] static std::expected<AtomicOutput, std::string> create(
      const std::filesystem::path& target);

  AtomicOutput(AtomicOutput&& other) noexcept;
  AtomicOutput& operator=(AtomicOutput&&) = delete;
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;
  // Removes the temporary file unless it was committed.
  ~AtomicOutput();

  // Descriptor to write the content to.
  [[nodiscard]] int descriptor() const { return descriptor_; }

  // Flushes the content to disk and renames it onto the target.
  [[nodiscard]] std::expected<void, std::string> commit();

 private:
  AtomicOutput(std::filesystem::path target, std::filesystem::path temporary, int descriptor);

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int descriptor_ = -1;
};

}  // namespace quorvell::quiz
