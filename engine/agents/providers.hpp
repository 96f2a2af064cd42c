#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/localized.hpp"

namespace quorvell::engine::agents {

// How a tool is given an instruction, and whether it carries a conversation across them: Codex
// resumes the thread its first run names, CodeBuddy the session id the engine made; the others
// start afresh every time.
enum class Invocation { prompt_option, codex_exec, codebuddy_print, run_subcommand };

// One coding tool the engine may run: its id, label, program name, how its instructions are
// given, and the setup texts the page shows.
struct Provider {
  std::string id;
  std::string display_name;
  std::string program;
  Invocation invocation = Invocation::run_subcommand;
  // Installed through npm, so it needs Node.js 18 or newer.
  bool needs_node = false;
  std::string docs_url;
  std::optional<std::string> install_command;
  std::optional<std::string> auth_command;
  std::string check_command;
  std::vector<Localized> setup_steps;
  Localized notes;
};

// The four tools, in the order the page lists them.
[[nodiscard]] const std::vector<Provider>& providers();

// The tool with `id`, or nullptr.
[[nodiscard]] const Provider* find_provider(const std::string& id);

// What one instruction run needs to build its argument vector.
struct RunRequest {
  std::string instruction = {};
  // The tool's conversation id, when it keeps one; `resume` when an earlier run started it.
  std::optional<std::string> tool_session_id = std::nullopt;
  bool resume = false;
  // Codex writes its last reply here.
  std::filesystem::path reply_file = {};
};

// The arguments after the program name: the instruction is always one element, after "--" or
// as the value of "-p", so it is never read as an option.
[[nodiscard]] std::vector<std::string> run_arguments(const Provider& provider,
                                                     const RunRequest& request);

}  // namespace quorvell::engine::agents
