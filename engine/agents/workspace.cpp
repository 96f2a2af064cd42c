/*
 * Validates the folder a run may use as its workspace. checked_workspace turns a given path into
 * the canonical path of an existing folder owned by the engine's effective user. It refuses the
 * root, the home folder itself and anything overlapping the engine's home, each with a localized
 * reason. recheck_workspace applies the same checks to a stored path and also refuses it when it
 * no longer resolves to itself.
 */
#include "agents/workspace.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include "core/utf8.hpp"

namespace quorvell::engine::agents {

namespace {

constexpr std::size_t kLongestPath = 4096;

Localized refused(const std::string& zh, const std::string& en) {
  return {"字段 workspace_path " + zh, "Field workspace_path " + en};
}

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
  auto inner_part = inner.begin();
  for (auto outer_part = outer.begin(); outer_part != outer.end(); ++outer_part, ++inner_part) {
    if (outer_part->empty()) continue;  // a trailing separator
    if (inner_part == inner.end() || *inner_part != *outer_part) return false;
  }
  return true;
}

std::filesystem::path canonical_or_empty(const std::filesystem::path& path) {
  std::error_code ec;
  auto canonical = std::filesystem::canonical(path, ec);
  // Any error, such as a missing folder, gives an empty path, and the caller then applies no check
  // for that bound.
  return ec ? std::filesystem::path() : canonical;
}

}  // namespace

std::expected<std::filesystem::path, Localized> checked_workspace(const std::string& given,
                                                                  const WorkspaceBounds& bounds) {
  if (given.find('\0') != std::string::npos) return std::unexpected(refused("不能包含 NUL 字符。", "must not contain NUL characters."));
  // Counted in characters, not bytes.
  if (character_count(given) > kLongestPath) {
    return std::unexpected(refused("不能超过 4096 个字符。", "must be at most 4096 characters."));
  }
  const std::filesystem::path path(given);
  if (!path.is_absolute()) return std::unexpected(refused("必须是绝对路径。", "must be an absolute path."));
  std::error_code ec;
  // canonical resolves symlinks, "." and ".." and fails when the target does not exist.
  const auto canonical = std::filesystem::canonical(path, ec);
  struct stat info {};
  if (ec || ::stat(canonical.c_str(), &info) != 0) {
    return std::unexpected(refused("指向的文件夹不存在。", "names a folder that does not exist."));
  }
  if (!S_ISDIR(info.st_mode)) return std::unexpected(refused("必须是文件夹。", "must be a folder."));
  if (canonical == canonical.root_path()) {
    return std::unexpected(refused("不能是根目录。", "must not be the root folder."));
  }
  if (const auto home = canonical_or_empty(bounds.user_home); !home.empty() && canonical == home) {
    return std::unexpected(refused("不能是用户主目录本身。", "must not be the home folder itself."));
  }
  // Refused both ways: a workspace inside the engine home, or one that contains it.
  if (const auto engine_home = canonical_or_empty(bounds.engine_home);
      !engine_home.empty() && (within(canonical, engine_home) || within(engine_home, canonical))) {
    return std::unexpected(refused("不能包含或位于引擎数据目录中。",
                                   "must neither contain nor lie inside the engine's home."));
  }
  // The owner of the resolved folder, read by stat, must be the effective user.
  if (info.st_uid != ::geteuid()) {
    return std::unexpected(refused("必须是当前用户自己的文件夹。", "must be a folder the engine's user owns."));
  }
  return canonical;
}

std::expected<void, Localized> recheck_workspace(const std::filesystem::path& stored,
                                                 const WorkspaceBounds& bounds) {
  auto checked = checked_workspace(stored.string(), bounds);
  if (!checked) return std::unexpected(checked.error());
  // If a component of the stored path has since become a symlink elsewhere, the canonical form
  // differs and the run is refused.
  if (*checked != stored) {
    return std::unexpected(Localized{"工作区文件夹已被替换（不再解析为原路径），拒绝运行。",
                                     "The workspace folder no longer resolves to itself; the run is refused."});
  }
  return {};
}

}  // namespace quorvell::engine::agents
