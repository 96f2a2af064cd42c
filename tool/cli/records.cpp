/*
 * Builds the three result records and encodes each one as a JSON line. Every to_json_line fills an
 * insertion-ordered object, adds the error only when it is set, and hands the object to encode.
 */
#include "tool/cli/records.h"

#include <nlohmann/json.hpp>

namespace quorvell::tool {
namespace {

using Json = nlohmann::ordered_json;

void add_error(Json& object, const std::optional<std::string>& error) {
  if (error) object["error"] = *error;
}

// Strict encoding throws on bytes that are not UTF-8; such a record becomes the fixed line.
std::string encode(const Json& object) {
  try {
    // The default dump has no indentation and checks every string, page texts included, so one bad
    // byte anywhere replaces the whole record.
    return object.dump();
  } catch (const Json::exception&) {
    return std::string(kEncodeFailedLine);
  }
}

}  // namespace

OcrOutput ocr_failure(std::int64_t page_count, std::string error) {
  OcrOutput output;
  output.page_count = page_count;
  output.error = std::move(error);
  return output;
}

RenderOutput render_failure(std::string error) {
  RenderOutput output;
  output.error = std::move(error);
  return output;
}

PdfGenOutput pdf_gen_failure(std::string path, std::string error) {
  PdfGenOutput output;
  output.path = std::move(path);
  output.error = std::move(error);
  return output;
}

std::string to_json_line(const OcrOutput& output) {
  Json object;
  object["ok"] = output.ok;
  // pages becomes a JSON array of strings. page_count may exceed its length when fewer pages were
  // read than the document has.
  object["pages"] = output.pages;
  object["text"] = output.text;
  object["page_count"] = output.page_count;
  add_error(object, output.error);
  return encode(object);
}

std::string to_json_line(const RenderOutput& output) {
  Json object;
  object["ok"] = output.ok;
  object["files"] = output.files;
  object["page_count"] = output.page_count;
  add_error(object, output.error);
  return encode(object);
}

std::string to_json_line(const PdfGenOutput& output) {
  Json object;
  object["ok"] = output.ok;
  object["path"] = output.path;
  object["page_count"] = output.page_count;
  add_error(object, output.error);
  return encode(object);
}

}  // namespace quorvell::tool
