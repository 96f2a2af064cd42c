/*
 * Holds the fixed table of coding tools the engine can run and turns a run request into the
 * argument vector for a tool's invocation style. providers() builds the table once as a
 * function-local static, so the vector and the Provider addresses that find_provider returns stay
 * valid for the program's life. run_arguments switches on Invocation. codex_exec and
 * codebuddy_print can continue an earlier conversation when the request asks to resume and carries
 * an id; the other two styles ignore both.
 */
#include "agents/providers.hpp"

namespace quorvell::engine::agents {

const std::vector<Provider>& providers() {
  // Entries use designated initializers in member order, and a field left out takes its default.
  // So the last entry runs with Invocation::run_subcommand, and the first has needs_node false.
  // Each Localized pair is Chinese text, then English.
  static const std::vector<Provider> table = {
      {.id = "antigravity",
       .display_name = "Antigravity",
       .program = "agy",
       .invocation = Invocation::prompt_option,
       .docs_url = "https://antigravity.google/docs",
       .install_command = std::nullopt,
       .auth_command = std::nullopt,
       .check_command = "agy --version",
       .setup_steps = {{"从官网下载并安装 Antigravity 桌面应用。", "Download and install the Antigravity desktop app."},
                       {"在应用的命令面板中安装 agy 命令行启动器，使其出现在 PATH 上。",
                        "Install the agy command-line launcher from the app's command palette so it is on PATH."},
                       {"在应用中登录 Google 账号，然后点击「重新检测」。",
                        "Sign in with your Google account in the app, then press Re-check."}},
       .notes = {"只有 agy 命令行可用时才算接入；编辑器自带的 antigravity 启动器不能执行指令。",
                 "Only the agy command line counts; the editor's antigravity launcher cannot run instructions."}},
      {.id = "codex",
       .display_name = "Codex CLI",
       .program = "codex",
       .invocation = Invocation::codex_exec,
       .needs_node = true,
       .docs_url = "https://developers.openai.com/codex/cli",
       .install_command = "npm install -g @openai/codex",
       .auth_command = "codex login",
       .check_command = "codex --version",
       .setup_steps = {{"安装 Node.js 18 或更高版本。", "Install Node.js 18 or newer."},
                       {"运行安装命令。", "Run the install command."},
                       {"运行登录命令完成鉴权。", "Run the login command to sign in."},
                       {"运行验证命令，然后点击「重新检测」。", "Run the verify command, then press Re-check."}},
       .notes = {"指令在工作区可写的沙箱中运行（--sandbox workspace-write）。",
                 "Instructions run in Codex's workspace-write sandbox."}},
      {.id = "codebuddy",
       .display_name = "CodeBuddy",
       .program = "codebuddy",
       .invocation = Invocation::codebuddy_print,
       .needs_node = true,
       .docs_url = "https://www.codebuddy.ai/docs/cli/overview",
       .install_command = "npm install -g @tencent-ai/codebuddy-code",
       .auth_command = "codebuddy",
       .check_command = "codebuddy --version",
       .setup_steps = {{"安装 Node.js 18 或更高版本。", "Install Node.js 18 or newer."},
                       {"运行安装命令。", "Run the install command."},
                       {"在终端运行一次 codebuddy 并按提示登录。", "Run codebuddy once in a terminal and sign in when asked."},
                       {"运行验证命令，然后点击「重新检测」。", "Run the verify command, then press Re-check."}},
       .notes = {"指令以 acceptEdits 权限模式运行：可以改文件，其他操作仍受工具自身限制。",
                 "Instructions run in acceptEdits mode: file edits are allowed, everything else stays under the tool's own checks."}},
      {.id = "opencode",
       .display_name = "OpenCode",
       .program = "opencode",
       .needs_node = true,
       .docs_url = "https://opencode.ai/docs",
       .install_command = "npm install -g opencode-ai",
       .auth_command = "opencode auth login",
       .check_command = "opencode --version",
       .setup_steps = {{"安装 Node.js 18 或更高版本。", "Install Node.js 18 or newer."},
                       {"运行安装命令。", "Run the install command."},
                       {"运行登录命令选择模型服务并填写密钥。", "Run the login command to pick a model provider and enter its key."},
                       {"运行验证命令，然后点击「重新检测」。", "Run the verify command, then press Re-check."}},
       .notes = {"每条指令都是一次新的运行，不延续上一条的对话。",
                 "Each instruction is a fresh run; the previous conversation is not continued."}},
  };
  return table;
}

// A linear search: with duplicate ids the first wins, and an unknown id gives nullptr.
const Provider* find_provider(const std::string& id) {
  for (const auto& provider : providers()) {
    if (provider.id == id) return &provider;
  }
  return nullptr;
}

std::vector<std::string> run_arguments(const Provider& provider, const RunRequest& request) {
  // Resuming needs both the flag and an id; resume set without tool_session_id is treated as a new
  // conversation.
  const bool resume = request.resume && request.tool_session_id.has_value();
  switch (provider.invocation) {
    case Invocation::codex_exec: {
      // Example with resume: exec resume --sandbox workspace-write --json -o <reply_file> -- <id>
      // <instruction>; without resume the id is left out and Codex starts a new thread.
      std::vector<std::string> arguments = {"exec"};
      if (resume) arguments.emplace_back("resume");
      for (const char* option : {"--sandbox", "workspace-write", "--json", "-o"}) {
        arguments.emplace_back(option);
      }
      arguments.push_back(request.reply_file.string());
      arguments.emplace_back("--");
      if (resume) arguments.push_back(*request.tool_session_id);
      arguments.push_back(request.instruction);
      return arguments;
    }
    case Invocation::codebuddy_print:
      // When resuming, --resume names the conversation to continue; otherwise --session-id starts
      // one under the given id.
      return {"-p", "--permission-mode", "acceptEdits", resume ? "--resume" : "--session-id",
              request.tool_session_id.value_or(""), "--", request.instruction};
    case Invocation::prompt_option:
      // The instruction is the value of -p, so it is taken as text even when it begins with a
      // dash.
      return {"-p", request.instruction};
    case Invocation::run_subcommand:
      return {"run", "--", request.instruction};
  }
  // Reached only for a value outside the four enumerators; it yields no arguments.
  return {};
}

}  // namespace quorvell::engine::agents
