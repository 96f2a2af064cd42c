/*
 * Splits a multipart/form-data request body into its named parts. parse_multipart_form takes the
 * boundary from the content type, then walks the body delimiter by delimiter. For each part,
 * part_from_headers reads the header block, and the content runs up to the next line break and
 * delimiter. header_parameters reads the "; name=value" lists of both the content type and each
 * Content-Disposition header. Any malformed step ends the whole parse with a reason in plain
 * English.
 */
#include "api/multipart_form.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace quorvell::engine {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
// Longest header block of one part; a browser's are a few hundred bytes.
constexpr std::size_t kHeaderBlockLimit = 16 * 1024;
constexpr std::size_t kBoundaryLimit = 70;

std::string lower(std::string_view text) {
  std::string result(text);
  // Bytes go through unsigned char so that tolower never sees a negative value.
  std::ranges::transform(result, result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Only spaces and tabs count as blanks; an all-blank text gives an empty view.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The parameters after the first value of a header such as `form-data; name="a"; filename="b"`,
// names lower-cased. Quoted values run to the next quote: browsers percent-encode quotes inside.
std::expected<std::map<std::string, std::string>, std::string> header_parameters(std::string_view text) {
  std::map<std::string, std::string> parameters;
  // Parsing starts after the first ';', so the header's leading value is never taken as a
  // parameter.
  std::size_t at = text.find(';');
  while (at != std::string_view::npos) {
    ++at;
    const auto equals = text.find('=', at);
    if (equals == std::string_view::npos) {
      // A trailing ';' with nothing after it ends the list; other text without '=' is refused.
      if (trim(text.substr(at)).empty()) break;
      return std::unexpected("a header parameter has no value");
    }
    const std::string name = lower(trim(text.substr(at, equals - at)));
    std::size_t value_start = equals + 1;
    while (value_start < text.size() && text[value_start] == ' ') ++value_start;
    std::string value;
    std::size_t next = 0;
    if (value_start < text.size() && text[value_start] == '"') {
      // No backslash escapes are read inside quotes.
      const auto close = text.find('"', value_start + 1);
      if (close == std::string_view::npos) return std::unexpected("a quoted header parameter is not closed");
      value = std::string(text.substr(value_start + 1, close - value_start - 1));
      next = text.find(';', close);
      // Only blanks may stand between the closing quote and the next ';' or the end.
      if (!trim(text.substr(close + 1, next == std::string_view::npos ? std::string_view::npos : next - close - 1)).empty()) {
        return std::unexpected("text follows a quoted header parameter");
      }
    } else {
      next = text.find(';', value_start);
      value = std::string(trim(text.substr(value_start, next == std::string_view::npos ? std::string_view::npos : next - value_start)));
    }
    if (name.empty()) return std::unexpected("a header parameter has no name");
    // Repeated names are refused, so a part cannot carry two differing filenames.
    if (!parameters.emplace(name, std::move(value)).second) return std::unexpected("a header parameter is repeated");
    at = next;
  }
  return parameters;
}

// The boundary of a multipart/form-data content type, checked against the characters and the
// length a boundary may have.
std::expected<std::string, std::string> boundary_of(std::string_view content_type) {
  const auto semicolon = content_type.find(';');
  // The media type is compared case-insensitively, ignoring blanks around it.
  if (lower(trim(content_type.substr(0, semicolon))) != "multipart/form-data") {
    return std::unexpected("the body is not multipart/form-data");
  }
  auto parameters = header_parameters(content_type);
  if (!parameters) return std::unexpected(parameters.error());
  const auto found = parameters->find("boundary");
  if (found == parameters->end() || found->second.empty()) return std::unexpected("the multipart boundary is missing");
  const std::string& boundary = found->second;
  constexpr std::string_view allowed = "'()+_,-./:=? ";
  // The boundary may have at most 70 characters and must not end in a space; each character is a
  // letter, a digit or one of the listed marks.
  const bool valid = boundary.size() <= kBoundaryLimit && boundary.back() != ' ' &&
                     std::ranges::all_of(boundary, [&](unsigned char c) {
                       return std::isalnum(c) != 0 || allowed.find(static_cast<char>(c)) != std::string_view::npos;
                     });
  if (!valid) return std::unexpected("the multipart boundary is malformed");
  return boundary;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Browsers write a file name's quote, carriage return and line feed as %22, %0D and %0A; other
// percent signs are the name's own.
std::string decode_browser_filename(std::string_view raw) {
  std::string name;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Needs two characters after the percent sign; a shorter tail is copied as it stands.
    if (raw[i] == '%' && i + 2 < raw.size()) {
      const int high = hex_value(raw[i + 1]);
      const int low = hex_value(raw[i + 2]);
      const int code = high < 0 || low < 0 ? -1 : high * 16 + low;
      // For example, a%22b%41 becomes a"b%41, since only these three codes are decoded, with hex
      // digits in either case.
      if (code == '"' || code == '\r' || code == '\n') {
        name.push_back(static_cast<char>(code));
        i += 2;
        continue;
      }
    }
    name.push_back(raw[i]);
  }
  return name;
}

// The part's name, file name and type from its header block.
std::expected<FormPart, std::string> part_from_headers(std::string_view block) {
  FormPart part;
  bool has_disposition = false;
  std::size_t at = 0;
  while (at < block.size()) {
    auto end = block.find(kLineBreak, at);
    // The last line may lack a line break, and then it runs to the block's end.
    if (end == std::string_view::npos) end = block.size();
    const std::string_view line = block.substr(at, end - at);
    at = end + kLineBreak.size();
    const auto colon = line.find(':');
    // Folded lines starting with a blank are refused, as are lines with no colon or an empty name.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') {
      return std::unexpected("a part has a malformed header line");
    }
    const std::string name = lower(line.substr(0, colon));
    const std::string_view value = trim(line.substr(colon + 1));
    // Header names compare case-insensitively. A later Content-Type replaces an earlier one, and
    // headers other than these two are ignored.
    if (name == "content-type") {
      part.content_type = std::string(value);
    } else if (name == "content-disposition") {
      if (has_disposition) return std::unexpected("a part has two Content-Disposition headers");
      has_disposition = true;
      if (lower(trim(value.substr(0, value.find(';')))) != "form-data") {
        return std::unexpected("a part is not form-data");
      }
      auto parameters = header_parameters(value);
      if (!parameters) return std::unexpected(parameters.error());
      // operator[] yields an empty name when the parameter is absent, which the check below
      // refuses.
      part.name = (*parameters)["name"];
      if (auto file = parameters->find("filename"); file != parameters->end()) {
        part.filename = decode_browser_filename(file->second);
      }
    }
  }
  if (!has_disposition) return std::unexpected("a part has no Content-Disposition header");
  if (part.name.empty()) return std::unexpected("a part has no field name");
  return part;
}

}  // namespace

std::expected<std::vector<FormPart>, std::string> parse_multipart_form(std::string_view content_type,
                                                                       std::string_view body) {
  auto boundary = boundary_of(content_type);
  if (!boundary) return std::unexpected(boundary.error());
  const std::string delimiter = "--" + *boundary;
  const std::string next_delimiter = std::string(kLineBreak) + delimiter;
  // No preamble is allowed before the first delimiter.
  if (!body.starts_with(delimiter)) return std::unexpected("the body does not start with its boundary");
  std::vector<FormPart> parts;
  std::size_t at = delimiter.size();
  while (true) {
    const std::string_view after = body.substr(at);
    // Two hyphens after a delimiter close the body, and at most one line break may follow.
    if (after.starts_with("--")) {
      const std::string_view epilogue = after.substr(2);
      if (!epilogue.empty() && epilogue != kLineBreak) return std::unexpected("text follows the closing boundary");
      break;
    }
    if (!after.starts_with(kLineBreak)) return std::unexpected("a boundary is not followed by a line break");
    at += kLineBreak.size();
    const auto headers_end = body.find("\r\n\r\n", at);
    // The search for the blank line spans the rest of the body; a header block longer than 16 KiB
    // is refused even when it does end.
    if (headers_end == std::string_view::npos || headers_end - at > kHeaderBlockLimit) {
      return std::unexpected("a part's headers do not end");
    }
    auto part = part_from_headers(body.substr(at, headers_end - at));
    if (!part) return std::unexpected(part.error());
    const std::size_t content_start = headers_end + 4;
    // The line break before a delimiter belongs to the delimiter, so content excludes it. For
    // example, boundary B with "...\r\n\r\nhi\r\n--B--" gives the content hi.
    const auto content_end = body.find(next_delimiter, content_start);
    if (content_end == std::string_view::npos) return std::unexpected("the body ends before its closing boundary");
    part->content = body.substr(content_start, content_end - content_start);
    parts.push_back(std::move(*part));
    // at now points just past the delimiter, where the next pass expects either two hyphens or a
    // line break.
    at = content_end + next_delimiter.size();
  }
  // A body of only the closing delimiter, such as --B--, has no parts and is refused.
  if (parts.empty()) return std::unexpected("the body holds no fields");
  return parts;
}

}  // namespace quorvell::engine
