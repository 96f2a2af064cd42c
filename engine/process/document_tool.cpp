/*
 * Runs the document program and helper programs as child processes and turns their results into
 * values or bilingual failures. Each public call checks that its paths are absolute, builds the
 * argument list and picks a time limit. run holds a ToolSlots lease for the whole run, starts the
 * child with a small environment and lower priority, and reports a failed start, a time-out or a
 * signal. run_json then reads the one JSON line the program printed, while program_text returns
 * the raw output and reports a nonzero exit with the first line of standard error.
 */
#include "process/document_tool.hpp"

#include <cstdlib>

#include "core/child_process.hpp"

namespace quorvell::engine {

namespace {

namespace fs = std::filesystem;

// 16 MiB (16 × 2^20 bytes), the cap handed to run_captured for captured output.
constexpr std::size_t kOutputLimit = 16u << 20;
// Document work yields to the engine's answers.
constexpr int kNiceness = 5;

// A program failure, not a missing slot; the Chinese text comes first, then the English.
ToolFailure failure(std::string zh, std::string en) { return {.busy = false, .message = {std::move(zh), std::move(en)}}; }

// Rounds to tenths of a second: 1250 ms gives 13 tenths, shown as "1.3", and 30000 ms gives 300,
// shown as "30".
std::string seconds_text(std::chrono::milliseconds limit) {
  const auto tenths = (limit.count() + 50) / 100;
  return tenths % 10 == 0 ? std::to_string(tenths / 10) : std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Enough for the tool and its libraries to run, and nothing of the engine's own settings.
std::vector<std::string> small_environment() {
  // Fixed PATH and UTF-8 locale; of the engine's own variables only these three pass through, each
  // only when set.
  std::vector<std::string> environment{"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  for (const char* name : {"HOME", "TMPDIR", "TESSDATA_PREFIX"}) {
    if (const char* value = std::getenv(name); value != nullptr) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

bool all_absolute(const std::vector<fs::path>& paths) {
  for (const auto& path : paths) {
    if (!path.is_absolute()) return false;
  }
  return true;
}

ToolFailure relative_path_failure() {
  return failure("文档工具只接受绝对路径。", "The document tool only takes absolute paths.");
}

}  // namespace

DocumentTool::DocumentTool(DocumentToolSettings settings)
    : settings_(std::move(settings)), slots_(settings_.slots, settings_.queue_limit) {}

ToolResult<nlohmann::json> DocumentTool::ocr(const fs::path& file, int max_pages) {
  if (!all_absolute({file})) return std::unexpected(relative_path_failure());
  // Zero or negative asks for one page; with default limits 3 pages allow 10 s + 3 × 10 s = 40 s.
  const int pages = std::max(1, max_pages);
  return run_json({"ocr", file.string(), "--max-pages", std::to_string(pages)},
                  settings_.limits.ocr_base + settings_.limits.ocr_per_page * pages);
}

ToolResult<nlohmann::json> DocumentTool::render_pdf(const fs::path& pdf, const fs::path& folder, std::optional<int> page) {
  if (!all_absolute({pdf, folder})) return std::unexpected(relative_path_failure());
  std::vector<std::string> arguments{"render-pdf", pdf.string(), folder.string()};
  if (page) {
    arguments.emplace_back("--page");
    arguments.push_back(std::to_string(*page));
  }
  return run_json(std::move(arguments), settings_.limits.render_pdf);
}

ToolResult<nlohmann::json> DocumentTool::render_quiz_pdf(const fs::path& record, const fs::path& output) {
  if (!all_absolute({record, output})) return std::unexpected(relative_path_failure());
  return run_json({"render-quiz-pdf", record.string(), output.string()}, settings_.limits.render_quiz_pdf);
}

ToolResult<std::string> DocumentTool::program_text(const fs::path& program, const std::vector<std::string>& options,
                                                   const fs::path& file) {
  if (!all_absolute({program, file})) return std::unexpected(relative_path_failure());
  // Options come first and the file last.
  std::vector<std::string> arguments = options;
  arguments.push_back(file.string());
  auto finished = run(program, std::move(arguments), settings_.limits.antiword);
  if (!finished) return std::unexpected(finished.error());
  if (finished->exit_code != 0) {
    const std::string& errors = finished->standard_error;
    const auto start = errors.find_first_not_of(" \t\r\n");
    // The first nonblank line of standard error: "\n  bad file\nmore" gives "bad file"; with no
    // later newline the rest of the text is taken.
    const std::string first = start == std::string::npos ? "" : errors.substr(start, errors.find('\n', start) - start);
    const std::string name = program.filename().string();
    // An exit with no code, which still counts as nonzero above, shows as -1.
    const std::string status = std::to_string(finished->exit_code.value_or(-1));
    return std::unexpected(failure(first.empty() ? name + " 失败（退出码 " + status + "）" : name + "：" + first,
                                   first.empty() ? name + " failed (exit status " + status + ")" : name + ": " + first));
  }
  return std::move(finished->standard_output);
}

ToolResult<nlohmann::json> DocumentTool::run_json(std::vector<std::string> arguments, std::chrono::milliseconds limit) {
  // The program path comes from settings, so it is checked here as well.
  if (!settings_.program.is_absolute()) return std::unexpected(relative_path_failure());
  auto finished = run(settings_.program, std::move(arguments), limit);
  // The exit status is not looked at; the printed JSON line alone decides success.
  if (!finished) return std::unexpected(finished.error());
  return tool_json_result(finished->standard_output);
}

ToolResult<CapturedRun> DocumentTool::run(const fs::path& program, std::vector<std::string> arguments,
                                          std::chrono::milliseconds limit) {
  // May block while queued; a refusal comes back with busy set, so callers can tell "try again"
  // from a failure.
  auto lease = slots_.acquire();
  if (!lease) {
    return std::unexpected(ToolFailure{.busy = true, .message = {"文档工具繁忙", "The document tool is busy; try again shortly."}});
  }
  const ChildSpec spec{.program = program, .arguments = std::move(arguments), .environment = small_environment(),
                       .working_folder = {}, .niceness = kNiceness};
  auto finished = run_captured(spec, limit, kOutputLimit);
  const std::string name = program.filename().string();
  if (!finished) {
    return std::unexpected(failure("无法启动 " + name + "：" + finished.error(), "Could not start " + name + ": " + finished.error()));
  }
  // A time-out is checked first, so its message is the one reported.
  if (finished->timed_out) {
    return std::unexpected(failure(name + " 超过 " + seconds_text(limit) + " 秒未完成，已终止",
                                   name + " did not finish within " + seconds_text(limit) + " s and was stopped"));
  }
  if (finished->signal) {
    const std::string number = std::to_string(*finished->signal);
    return std::unexpected(failure(name + " 被信号 " + number + " 终止", name + " was ended by signal " + number));
  }
  // The exit code is left for the caller to judge.
  return std::move(*finished);
}

ToolResult<nlohmann::json> tool_json_result(const std::string& output) {
  // Leading blank lines and spaces are skipped and only the first line is parsed:
  // "\n{\"ok\":true}\nlog" parses "{\"ok\":true}".
  const auto start = output.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) {
    return std::unexpected(failure("文档工具没有输出结果", "The document tool printed no result"));
  }
  const auto end = output.find('\n', start);
  // With exceptions off, bad input yields a discarded value instead of throwing.
  auto result = nlohmann::json::parse(output.substr(start, end == std::string::npos ? std::string::npos : end - start),
                                      nullptr, false);
  if (result.is_discarded() || !result.is_object()) {
    return std::unexpected(failure("文档工具的输出无法识别", "The document tool printed something other than its JSON result"));
  }
  const auto ok = result.find("ok");
  // A missing, non-boolean or false `ok` all count as failure, so {"ok":"true"} fails.
  if (ok == result.end() || !ok->is_boolean() || !ok->get<bool>()) {
    const auto error = result.find("error");
    if (error == result.end() || !error->is_string() || error->get<std::string>().empty()) {
      return std::unexpected(failure("文档工具处理失败，未给出原因", "The document tool failed without saying why"));
    }
    // The tool's own text serves for both languages.
    return std::unexpected(failure(error->get<std::string>(), error->get<std::string>()));
  }
  return result;
}

}  // namespace quorvell::engine
