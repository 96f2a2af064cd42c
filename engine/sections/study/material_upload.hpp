#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "api/api_types.hpp"
#include "api/multipart_form.hpp"

namespace quorvell::engine::study {

// One uploaded file as the form gave it.
struct Upload {
  std::string filename;
  std::string_view bytes;
};

// The upload's fields from a multipart body: exactly one non-empty `file` part (400 for none,
// two or an empty one, or a malformed body), and the text fields by name.
[[nodiscard]] std::expected<Upload, ApiError> upload_of(const std::vector<FormPart>& parts);
[[nodiscard]] std::string form_text(const std::vector<FormPart>& parts, const std::string& name);

// A file name safe to store: its last path segment, without control characters, "..",
// or leading dots and blanks, at most 120 characters with its extension kept.
[[nodiscard]] std::string clean_upload_name(const std::string& raw);

// A 415 unless the extension is one the library takes and the bytes are of that kind (any
// image kind for an image extension).
[[nodiscard]] std::expected<void, ApiError> check_upload_kind(const std::string& name, std::string_view bytes);

// Writes the bytes into `folder` under `name`, never over a file ("name (2).ext", ...), through a
// hidden part file that is synced and then renamed; the name it got.
[[nodiscard]] std::expected<std::string, ApiError> write_new_file(const std::filesystem::path& folder,
                                                                  const std::string& name, std::string_view bytes);

}  // namespace quorvell::engine::study
