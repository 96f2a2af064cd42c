/*
 * Turns a multipart upload into a checked file on disk. upload_of and form_text pick fields out of
 * the parsed form. clean_upload_name reduces the client's file name to a single safe segment, and
 * check_upload_kind requires the sniffed content to match the extension. write_new_file then
 * stores the bytes through a synced hidden part file, which is renamed to the first free numbered
 * name so no existing file is ever replaced.
 */
#include "sections/study/material_upload.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "core/random_bytes.hpp"
#include "core/utf8.hpp"
#include "sections/study/material_kinds.hpp"

namespace quorvell::engine::study {

namespace {

namespace fs = std::filesystem;

// The total length limit, counted in UTF-8 characters, including the extension.
constexpr std::size_t kLongestName = 120;
constexpr int kMostNameTries = 1000;

// Every kind rejection uses HTTP 415 with both Chinese and English text.
ApiError unsupported(const std::string& zh, const std::string& en) { return ApiError{415, {zh, en}}; }

// Loops because write may store fewer bytes than asked. It retries on EINTR and reports any other
// error as false.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

// "name.ext", then "name (2).ext", "name (3).ext" ...
std::string numbered(const std::string& name, int number) {
  // Number 1 is the plain name. Later numbers go before the extension, so with number 3, "a.pdf"
  // becomes "a (3).pdf".
  if (number == 1) return name;
  const fs::path path(name);
  return path.stem().string() + " (" + std::to_string(number) + ")" + path.extension().string();
}

// A random tag that keeps two uploads of one name from sharing a part file.
std::string part_tag() {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string tag;
  // Produces 16 hex digits, two per byte. O_EXCL on the later open refuses any part file that
  // already exists.
  for (const auto byte : random_bytes(8).value_or(std::vector<std::uint8_t>(8, 0))) {
    tag += digits[byte >> 4];
    tag += digits[byte & 0xF];
  }
  return tag;
}

}  // namespace

// Only parts named "file" count. A second one is rejected, and a file part without a filename
// counts as missing.
std::expected<Upload, ApiError> upload_of(const std::vector<FormPart>& parts) {
  const FormPart* file = nullptr;
  for (const auto& part : parts) {
    if (part.name != "file") continue;
    if (file != nullptr) return std::unexpected(bad_request({"一次只能上传一个文件。", "Upload one file at a time."}));
    file = &part;
  }
  if (file == nullptr || !file->filename) return std::unexpected(bad_request({"缺少上传的文件（file）。", "The form has no file field."}));
  if (file->content.empty()) return std::unexpected(bad_request({"上传的文件是空的。", "The uploaded file is empty."}));
  return Upload{*file->filename, file->content};
}

// Takes the first part with this name that is not a file, trimmed. It returns "" when there is
// none.
std::string form_text(const std::vector<FormPart>& parts, const std::string& name) {
  for (const auto& part : parts) {
    if (part.name == name && !part.filename) return trim_blanks(std::string(part.content));
  }
  return {};
}

// For example, "dir/..b.pdf" keeps "..b.pdf". The pass that removes ".." turns it into ".b.pdf",
// and the leading dot is then stripped, giving "b.pdf".
std::string clean_upload_name(const std::string& raw) {
  std::string name = raw.substr(raw.find_last_of("/\\") == std::string::npos ? 0 : raw.find_last_of("/\\") + 1);
  name = repair_utf8(name);
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  // Each pass deletes one dot of the first "..", so "...." shrinks step by step to ".".
  for (auto dots = name.find(".."); dots != std::string::npos; dots = name.find("..")) name.erase(dots, 1);
  name = trim_blanks(name);
  while (!name.empty() && (name.front() == '.' || name.front() == ' ' || name.starts_with("~$"))) name.erase(0, 1);
  const fs::path path(name);
  std::string extension = path.extension().string();
  std::string stem = path.stem().string();
  // An empty stem, as for a name that was all dots and blanks, becomes "upload".
  if (stem.empty() || stem == extension) stem = "upload";
  // Extensions longer than 10 characters are dropped rather than shortened.
  if (character_count(extension) > 10) extension.clear();
  // The stem gets what remains of the 120 characters, so with ".pdf" (4 characters) it keeps at
  // most 116.
  stem = utf8_prefix(stem, kLongestName - character_count(extension));
  return trim_blanks(stem) + extension;
}

std::expected<void, ApiError> check_upload_kind(const std::string& name, std::string_view bytes) {
  const auto expected = kind_of_extension(fs::path(name).extension().string());
  if (!expected) {
    return std::unexpected(unsupported("不支持该文件类型，请上传 PDF、Word、图片或文本文件。",
                                       "This file type is not supported; upload a PDF, Word, image or text file."));
  }
  const auto actual = sniffed_kind(bytes);
  if (actual != expected) {
    return std::unexpected(unsupported("文件内容与扩展名不符。", "The file's content does not match its extension."));
  }
  return {};
}

// The rename is the only step that puts the file under its final name. Until then the bytes live
// only in the hidden part file, which is removed again on any failure.
std::expected<std::string, ApiError> write_new_file(const fs::path& folder, const std::string& name, std::string_view bytes) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return std::unexpected(internal_error("creating " + folder.string() + ": " + ec.message()));
  const fs::path part = folder / ("." + name + "." + part_tag() + ".part");
  // O_EXCL makes the open fail if a part file of that exact name already exists, instead of
  // writing into it.
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(internal_error("creating " + part.string() + ": " + std::strerror(errno)));
  // The data is synced before the rename, so the final name never appears with content that has
  // not been written.
  const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    fs::remove(part, ec);
    return std::unexpected(internal_error("writing " + part.string()));
  }
  // Tries "name", then "name (2)" and onward up to "name (1000)".
  for (int number = 1; number <= kMostNameTries; ++number) {
    const std::string candidate = numbered(name, number);
    // Never replaces a file: a name taken meanwhile moves on to the next number.
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, (folder / candidate).c_str(), RENAME_NOREPLACE) == 0) {
      // Syncing the folder records the rename itself. A failed open or sync here does not fail the
      // upload.
      if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
      }
      return candidate;
    }
    // Any error other than the name being taken ends the loop at once.
    if (errno != EEXIST) break;
  }
  fs::remove(part, ec);
  return std::unexpected(internal_error("no free name for " + name + " in " + folder.string()));
}

}  // namespace quorvell::engine::study
