/*
 * Answers health checks and detects the Obsidian application. The health route builds its answer
 * from the notes probe and the newest successful backup. Through AnswerCache, that answer is
 * reused for up to kHealthMaxAge, so frequent polls do not each query the database.
 * obsidian_app_installed is called separately, and its result is passed to add_health_route as a
 * fixed flag.
 */
#include "sections/health.hpp"

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "api/answer_cache.hpp"

namespace quorvell::engine {

namespace {

// Monitors poll health often; the database is asked at most this often between writes.
constexpr auto kHealthMaxAge = std::chrono::seconds(1);

constexpr const char* kObsidianDownload = "https://obsidian.md/download";

// Splits the list on ':' and skips empty segments. Example: "/a::/b" checks /a/name and /b/name.
// The loop runs while start <= size, so the last segment is still checked; a trailing ':' just
// ends the loop.
bool executable_on_path(const std::string& path_list, const std::string& name) {
  std::size_t start = 0;
  while (start <= path_list.size()) {
    std::size_t end = path_list.find(':', start);
    if (end == std::string::npos) end = path_list.size();
    if (end > start) {
      auto candidate = std::filesystem::path(path_list.substr(start, end - start)) / name;
      // Only a file the process may execute counts; a missing or non-executable file does not.
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

bool obsidian_app_installed(const EnvironmentLookup& environment) {
  // An unset PATH becomes "", so no folder is searched and only the desktop entries can answer
  // true.
  if (executable_on_path(environment("PATH").value_or(""), "obsidian")) return true;
  std::vector<std::filesystem::path> folders = {"/usr/share/applications",
                                                "/var/lib/flatpak/exports/share/applications"};
  if (auto home = environment("HOME")) {
    folders.push_back(std::filesystem::path(*home) / ".local/share/applications");
  }
  // The error_code overload keeps a folder that cannot be read from throwing; such an error counts
  // as not found.
  std::error_code ec;
  for (const auto& folder : folders) {
    for (const char* entry : {"obsidian.desktop", "md.obsidian.Obsidian.desktop"}) {
      if (std::filesystem::exists(folder / entry, ec)) return true;
    }
  }
  return false;
}

void add_health_route(Router& router, Database& db, std::string version, bool obsidian_installed,
                      NotesHealthProbe notes) {
  auto answers = std::make_shared<AnswerCache>(db, 1, kHealthMaxAge);
  // db is captured by reference and must outlive the router, while version and notes are copied
  // into the closure.
  auto make = [&db, version, obsidian_installed, notes]() -> ApiResult {
    const NotesHealth vault = notes();
    // A failed query reports sqlite_status "error" and a null last_backup_at, yet status stays
    // "ok". With no successful backups, MAX still returns one row, whose `at` is null.
    auto backup = db.query("SELECT MAX(created_at) AS at FROM backup_logs WHERE status = 'success'");
    return Reply{200,
                 {{"status", "ok"},
                  {"version", version},
                  {"sqlite_status", backup ? "ok" : "error"},
                  {"obsidian_watcher_active", vault.watcher_active},
                  {"obsidian_doc_count", vault.doc_count},
                  {"obsidian_app_installed", obsidian_installed},
                  {"obsidian_download_url", kObsidianDownload},
                  {"last_backup_at", backup ? backup->front()["at"] : nlohmann::json()}}};
  };
  router.add(boost::beast::http::verb::get, "/api/v1/health",
             [answers, make](const ApiRequest&) { return answers->answer("health", make); },
             Pace::quick);
}

}  // namespace quorvell::engine
