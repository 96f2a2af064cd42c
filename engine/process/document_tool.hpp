#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/child_process.hpp"
#include "core/localized.hpp"
#include "process/tool_slots.hpp"

namespace quorvell::engine {

// How long each kind of run may take before its process group is killed.
struct ToolTimeLimits {
  std::chrono::milliseconds ocr_base = std::chrono::seconds(10);
  std::chrono::milliseconds ocr_per_page = std::chrono::seconds(10);
  std::chrono::milliseconds render_pdf = std::chrono::seconds(30);
  std::chrono::milliseconds render_quiz_pdf = std::chrono::seconds(60);
  std::chrono::milliseconds antiword = std::chrono::seconds(30);
};

struct DocumentToolSettings {
  // The document tool program (quorvell-ocr), an absolute path.
  std::filesystem::path program;
  // Runs at once; more wait in a queue of `queue_limit`, and past that are turned away.
  unsigned slots = 1;
  std::size_t queue_limit = 16;
  ToolTimeLimits limits = {};
};

// Why a run gave no result: every slot and the queue were taken (`busy`), or the program
// failed, with the text the user reads.
struct ToolFailure {
  bool busy = false;
  Localized message;
};

template <typename T>
using ToolResult = std::expected<T, ToolFailure>;

// Runs the document tool and the helper programs documents need, each in its own process group
// at a lower priority, with standard input from the null device, a small environment and a time
// limit, a bounded number at once. Every path handed over must be absolute, so that none can
// read as an option. Safe to call from many threads.
class DocumentTool {
 public:
  explicit DocumentTool(DocumentToolSettings settings);

  // `ocr`: the text of an image, or of a PDF's first `max_pages` pages.
  [[nodiscard]] ToolResult<nlohmann::json> ocr(const std::filesystem::path& file, int max_pages);
  // `render-pdf`: JPEG pages of a PDF into `folder`; one page when `page` is set.
  [[nodiscard]] ToolResult<nlohmann::json> render_pdf(const std::filesystem::path& pdf,
                                                      const std::filesystem::path& folder,
                                                      std::optional<int> page);
  // `render-quiz-pdf`: the A4 sheet of the quiz record in `record` written to `output`.
  [[nodiscard]] ToolResult<nlohmann::json> render_quiz_pdf(const std::filesystem::path& record,
                                                           const std::filesystem::path& output);
  // The text another program (a .doc reader) prints for `file`; `program` must be absolute. A
  // program that exits with another status than 0 fails with the first line it wrote on its
  // standard error.
  [[nodiscard]] ToolResult<std::string> program_text(const std::filesystem::path& program,
                                                     const std::vector<std::string>& options,
                                                     const std::filesystem::path& file);

  [[nodiscard]] const DocumentToolSettings& settings() const { return settings_; }

 private:
  [[nodiscard]] ToolResult<CapturedRun> run(const std::filesystem::path& program, std::vector<std::string> arguments,
                                             std::chrono::milliseconds limit);
  [[nodiscard]] ToolResult<nlohmann::json> run_json(std::vector<std::string> arguments,
                                                    std::chrono::milliseconds limit);

  DocumentToolSettings settings_;
  ToolSlots slots_;
};

// The one JSON line a document tool run printed: the object when `ok` is true, else a failure
// naming what went wrong (no line, a line that is not a JSON object, or the tool's own `error`).
[[nodiscard]] ToolResult<nlohmann::json> tool_json_result(const std::string& output);

}  // namespace quorvell::engine
