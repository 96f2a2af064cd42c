/*
 * Decides what a material file is, either from its extension or from its leading bytes, and maps
 * sniffed bytes to a media type. image_type matches image signatures, with is_heif checking the
 * brand in an ISO media header. sniffed_kind tries fixed signatures in order and falls back to
 * plain text, and sniffed_content_type turns that kind into a type string.
 */
#include "sections/study/material_kinds.hpp"

#include <algorithm>
#include <cctype>

#include "core/utf8.hpp"

namespace quorvell::engine::study {

namespace {

// The brands of an ISO media file that hold HEIF images.
bool is_heif(std::string_view bytes) {
  // The box type sits at bytes 4 to 7 and the brand at bytes 8 to 11, so fewer than 12 bytes can
  // never match.
  if (bytes.size() < 12 || bytes.substr(4, 4) != "ftyp") return false;
  const std::string_view brand = bytes.substr(8, 4);
  return brand == "heic" || brand == "heix" || brand == "hevc" || brand == "heim" || brand == "heis" ||
         brand == "mif1" || brand == "msf1";
}

std::string_view image_type(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) return "image/png";
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  if (is_heif(bytes)) return "image/heic";
  return {};
}

}  // namespace

const std::vector<std::string>& material_extensions() {
  static const std::vector<std::string> extensions{".pdf", ".docx", ".doc", ".jpg", ".jpeg", ".png",
                                                   ".webp", ".heic", ".txt", ".md", ".rtf"};
  return extensions;
}

std::optional<MaterialKind> kind_of_extension(std::string_view extension) {
  std::string lower(extension);
  // Casting through unsigned char keeps tolower defined for bytes above 127, as in a UTF-8 file
  // name.
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == ".pdf") return MaterialKind::pdf;
  if (lower == ".docx") return MaterialKind::docx;
  if (lower == ".doc") return MaterialKind::doc;
  if (lower == ".rtf") return MaterialKind::rtf;
  if (lower == ".txt" || lower == ".md") return MaterialKind::text;
  if (lower == ".jpg" || lower == ".jpeg" || lower == ".png" || lower == ".webp" || lower == ".heic") {
    return MaterialKind::image;
  }
  return std::nullopt;
}

std::optional<MaterialKind> sniffed_kind(std::string_view bytes) {
  if (bytes.starts_with("%PDF-")) return MaterialKind::pdf;
  // Any file with this leading signature counts as docx here, whatever it holds inside.
  if (bytes.starts_with("PK\x03\x04")) return MaterialKind::docx;
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return MaterialKind::doc;
  if (bytes.starts_with("{\\rtf")) return MaterialKind::rtf;
  if (!image_type(bytes).empty()) return MaterialKind::image;
  // The fallback: empty input, or any bytes without a NUL, count as text.
  if (bytes.find('\0') == std::string_view::npos) return MaterialKind::text;
  return std::nullopt;
}

std::string sniffed_content_type(std::string_view bytes) {
  // Bytes of no known kind take the doc branch, which checks the doc signature again to tell a
  // real doc from unknown data.
  switch (sniffed_kind(bytes).value_or(MaterialKind::doc)) {
    case MaterialKind::pdf:
      return "application/pdf";
    case MaterialKind::image:
      return std::string(image_type(bytes));
    case MaterialKind::docx:
      return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    case MaterialKind::rtf:
      return "application/rtf";
    case MaterialKind::text:
      // Text that is not valid UTF-8 is labelled GB18030.
      return is_valid_utf8(bytes) ? "text/plain; charset=utf-8" : "text/plain; charset=gb18030";
    case MaterialKind::doc:
      break;
  }
  return bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") ? "application/msword" : "application/octet-stream";
}

}  // namespace quorvell::engine::study
