/*
 * Validates and resolves study profile settings: the subjects list, the materials folder and the
 * grade. Each failure is a bilingual 400 that names its field. checked_folder turns a folder
 * setting into its stored form, where null means the default folder. effective_folder and
 * profile_answer read that stored form back against a FolderContext.
 */
#include "sections/study/profile_rules.hpp"

#include <unistd.h>

#include <algorithm>

#include "core/utf8.hpp"
#include "sections/study/grade_labels.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// Subject limits; length is counted with character_count rather than in bytes.
constexpr std::size_t kMostSubjects = 12;
constexpr std::size_t kLongestSubject = 20;

// One message covers every subjects failure, whichever rule was broken.
ApiError subjects_error() {
  return study_field_error("subjects", "必须是 1 到 12 个不重复的学科名，每个 1 到 20 个字符，不含 / 或 \\，不以点开头。",
                     "must hold 1 to 12 distinct subject names of 1 to 20 characters, without / or \\ and not "
                     "starting with a dot.");
}

}  // namespace

// Puts the field name in front of both the Chinese and the English text.
ApiError study_field_error(const std::string& field, const std::string& zh, const std::string& en) {
  return bad_request({"字段 " + field + " " + zh, "Field " + field + " " + en});
}

std::expected<nlohmann::json, ApiError> checked_subjects(const nlohmann::json& subjects) {
  if (!subjects.is_array() || subjects.empty() || subjects.size() > kMostSubjects) return std::unexpected(subjects_error());
  nlohmann::json names = nlohmann::json::array();
  for (const auto& subject : subjects) {
    if (!subject.is_string()) return std::unexpected(subjects_error());
    const std::string name = trim_blanks(subject.get<std::string>());
    // The control-byte test reads each byte as unsigned, so the UTF-8 bytes of non-ASCII
    // characters (0x80 and above) pass it.
    const bool valid = !name.empty() && character_count(name) <= kLongestSubject && name.front() != '.' &&
                       name.find_first_of("/\\") == std::string::npos && is_valid_utf8(name) &&
                       std::ranges::none_of(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    // Duplicates are compared after trimming, so " Math" and "Math" count as the same name.
    if (!valid || std::ranges::find(names, nlohmann::json(name)) != names.end()) return std::unexpected(subjects_error());
    names.push_back(name);
  }
  return names;
}

std::expected<nlohmann::json, ApiError> checked_folder(const nlohmann::json& setting, const FolderContext& context) {
  if (setting.is_null()) return nullptr;
  if (!setting.is_string()) return std::unexpected(study_field_error("materials_dir", "必须是文本。", "must be text."));
  const std::string text = trim_blanks(setting.get<std::string>());
  if (text.empty()) return nullptr;
  // Only a leading "~/" is expanded; "~" alone or "~name/" stays relative and fails the absolute
  // check.
  fs::path folder = text.starts_with("~/") ? context.user_home / text.substr(2) : fs::path(text);
  if (!folder.is_absolute()) {
    return std::unexpected(study_field_error("materials_dir", "必须是绝对路径（可用 ~/ 开头）。",
                                       "must be an absolute path (~/ allowed)."));
  }
  // Normalising drops "." and ".." parts, so "/data/a/../b/" becomes "/data/b/" before the checks.
  folder = folder.lexically_normal();
  std::error_code ec;
  // access tests read, write and search rights for this process; a missing path or a plain file
  // fails the directory test first.
  if (!fs::is_directory(folder, ec) || ::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
    return std::unexpected(study_field_error("materials_dir", "必须是一个存在且可读写的文件夹。",
                                       "must be an existing folder the engine can read and write."));
  }
  std::string stored = folder.string();
  // Strips the trailing slash that normalising keeps, turning "/data/b/" into "/data/b", but
  // leaves the root "/" whole.
  if (stored.size() > 1 && stored.ends_with('/')) stored.pop_back();
  return stored;
}

std::expected<void, ApiError> check_grade(const std::string& stage, const std::string& grade) {
  const auto& grades = grades_of(stage);
  if (std::ranges::find(grades, grade) != grades.end()) return {};
  std::string listed;
  for (const auto& label : grades) listed += (listed.empty() ? "" : ", ") + label;
  return std::unexpected(study_field_error("grade", "必须是该学段的年级之一：" + listed + "。",
                                     "must be one of the stage's grades: " + listed + "."));
}

fs::path effective_folder(const nlohmann::json& profile, const FolderContext& context) {
  const auto custom = profile.find("materials_dir");
  // A missing, non-text or empty setting means the default folder; any other text is used as
  // stored, with no further checks here.
  if (custom == profile.end() || !custom->is_string() || custom->get<std::string>().empty()) return context.default_folder;
  return fs::path(custom->get<std::string>());
}

nlohmann::json profile_answer(nlohmann::json profile, const FolderContext& context) {
  // is_custom_dir is read before materials_dir is overwritten, because afterwards it is always
  // text. operator[] adds a null materials_dir when the key is absent, and that reads as not
  // custom.
  const bool custom = profile["materials_dir"].is_string() && !profile["materials_dir"].get<std::string>().empty();
  profile["materials_dir"] = effective_folder(profile, context).string();
  profile["is_custom_dir"] = custom;
  return profile;
}

}  // namespace quorvell::engine::study
