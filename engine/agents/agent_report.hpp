#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvell::engine::agents {

// The note name of a session's report without ".md": "<slug>-<first 8 of id>", the slug made of
// the title's letters, digits, CJK characters, "-" and "_" (other runs become one "-"), at most
// 60 characters, "agent" when nothing is left.
[[nodiscard]] std::string report_file_stem(const std::string& title, const std::string& id);

// What a session's report holds besides the session itself.
struct ReportParts {
  // Log entries, oldest first.
  std::vector<nlohmann::json> entries = {};
  std::vector<std::string> changed_files = {};
  std::string diff_stat = {};
  std::string exported_at = {};
};

// The Markdown report of a session: front matter, status, then its instructions, decisions
// and replies in order, the changed files and the `diff --stat`. Texts from tools sit inside
// fences, so nothing they wrote is read as Markdown.
[[nodiscard]] std::string session_report(const nlohmann::json& session, const ReportParts& parts);

}  // namespace quorvell::engine::agents
