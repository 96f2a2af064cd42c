/*
 * Implements Clipper::clip as a fixed sequence: check the address, locate the vault, fetch the
 * page, decode and extract its text, summarise it, then build and write the note, returning the
 * first failure as an ApiError. The vault is located before fetching, so a missing vault costs no
 * network request. Helpers map fetch errors and content types to HTTP statuses. HTML and text
 * pages take separate extraction paths that both yield a title and an ArticleText.
 */
#include "clipper/clipper.hpp"

#include <algorithm>
#include <cctype>

#include "clipper/article_extract.hpp"
#include "clipper/clip_note.hpp"
#include "clipper/clip_summary.hpp"
#include "clipper/page_charset.hpp"
#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "core/utf8.hpp"
#include "vault/note_file_name.hpp"

namespace quorvell::engine {

namespace {

constexpr std::size_t kPlainTitleCharacters = 120;

enum class PageKind { html, text, other };

// The media type of a Content-Type header, lower case, parameters left out; only the
// characters a media type has, so a page cannot put text of its own into an error.
std::string media_type(const std::string& content_type) {
  // Example: "Text/HTML; charset=UTF-8" gives "text/html"; characters outside a media type's set
  // are dropped, and the result is capped at 100 characters.
  std::string type;
  for (const char c : content_type.substr(0, content_type.find(';'))) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::isalnum(static_cast<unsigned char>(lower)) || lower == '/' || lower == '+' ||
        lower == '-' || lower == '.')
      type += lower;
  }
  return type.substr(0, 100);
}

PageKind page_kind(const std::string& type) {
  // A page that names no type is read as HTML, as browsers sniff most of them.
  if (type.empty() || type == "text/html" || type == "application/xhtml+xml") return PageKind::html;
  // Example: "text/markdown" is read as text; "application/json" is other and becomes a 415.
  if (type.starts_with("text/")) return PageKind::text;
  return PageKind::other;
}

std::expected<std::string, ApiError> checked_address(const std::string& url) {
  // Blanks around the address are removed first; the length limit counts characters, not bytes.
  const std::string address = trim_blanks(url);
  if (address.empty())
    return std::unexpected(bad_request({"字段 url 不能为空。", "Field url must not be empty."}));
  if (character_count(address) > kClipAddressCharacters) {
    return std::unexpected(bad_request(
        {"网址不能超过 2048 个字符。", "The address must be at most 2,048 characters long."}));
  }
  auto host = fetchable_host(address);
  if (host) return address;
  // Credentials get their own message; every other fault shares the http(s) message after the
  // switch.
  switch (host.error()) {
    case AddressFault::credentials:
      return std::unexpected(
          bad_request({"网址中不能包含用户名或密码。",
                       "The address must not contain a user name or password."}));
    case AddressFault::other_scheme:
    case AddressFault::malformed:
    case AddressFault::no_host:
      break;
  }
  return std::unexpected(bad_request({"只能剪藏以 http:// 或 https:// 开头的网址。",
                                      "Only http:// and https:// addresses can be clipped."}));
}

ApiError fetch_failure(const FetchError& error) {
  // bad_address maps to 400, too_large to 413 and timed_out to 504; the three other kinds fall
  // through to 502. The fetch's detail text is put into both languages.
  switch (error.kind) {
    case FetchError::Kind::bad_address:
      return bad_request({"无法抓取该网址：" + error.detail + "。",
                          "The address cannot be fetched: " + error.detail + "."});
    case FetchError::Kind::too_large:
      return too_large({"网页超过 5 MiB，无法剪藏。", "The page is larger than 5 MiB."});
    case FetchError::Kind::timed_out:
      return {504,
              {"抓取网页超时：" + error.detail + "。",
               "Fetching the page took too long: " + error.detail + "."}};
    case FetchError::Kind::unreachable:
    case FetchError::Kind::bad_status:
    case FetchError::Kind::redirects:
      break;
  }
  return {
      502,
      {"抓取网页失败：" + error.detail + "。", "Could not fetch the page: " + error.detail + "."}};
}

std::string first_line(const std::string& text) {
  // The first non-blank line, cut to 120 characters then trimmed; e.g. "\n  Hello\nworld" gives
  // "Hello". With no newline after it, npos - start takes the rest.
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  const std::string line = text.substr(start, text.find('\n', start) - start);
  return trim_blanks(utf8_prefix(line, kPlainTitleCharacters));
}

struct ReadPage {
  std::string title;
  ArticleText text;
};

std::expected<ReadPage, ApiError> read_page(const FetchedPage& page) {
  const std::string type = media_type(page.content_type);
  const PageKind kind = page_kind(type);
  if (kind == PageKind::other) {
    return std::unexpected(
        ApiError{415,
                 {"只能剪藏 HTML 或文本网页（该网址返回 " + type + "）。",
                  "Only HTML and text pages can be clipped (the address answered " + type + ")."}});
  }
  // The body is decoded to UTF-8 from the charset read from the header and the body before any
  // extraction.
  std::string text = page_text_utf8(page.body, page_charset(page.content_type, page.body));
  ReadPage read;
  if (kind == PageKind::html) {
    Article article = extract_article(std::move(text), page.url);
    read = {std::move(article.title), std::move(article.text)};
  } else {
    read = {first_line(text), plain_text_article(text)};
  }
  // A page whose plain text has no letter or digit, such as only images or punctuation, is refused
  // with 422 and nothing is written.
  if (!has_readable_text(read.text.plain)) {
    return std::unexpected(
        ApiError{422, {"网页中没有可读的正文。", "The page has no readable text."}});
  }
  return read;
}

}  // namespace

std::expected<ClippedNote, ApiError> Clipper::clip(const std::string& url, bool english) {
  auto address = checked_address(url);
  if (!address) return std::unexpected(address.error());
  auto where = vault_.locate();
  if (!where) return std::unexpected(where.error());
  auto page = http_get(*address, limits_);
  if (!page) return std::unexpected(fetch_failure(page.error()));
  auto read = read_page(*page);
  if (!read) return std::unexpected(read.error());

  // The host comes from the final URL after redirects, empty when it is not fetchable; an empty
  // page title falls back to it.
  const std::string host = fetchable_host(page->url).value_or("");
  const std::string title = read->title.empty() ? host : read->title;
  ClipSummary summary = summarise_clipping(gateway_, title, read->text.plain, host, english);
  const std::string date = local_date(now_instant());
  const NoteDraft draft{.folder = "Clippings",
                        .file_stem = note_file_stem(date + " " + title, date),
                        .title = title,
                        .doc_type = "clipping",
                        .tags = summary.tags};
  const std::string content = clip_note_text({.title = title,
                                              .url = page->url,
                                              .host = host,
                                              .clipped_at = now_iso(),
                                              .summary = summary,
                                              .article_markdown = read->text.markdown,
                                              .english = english});
  // Errors from the vault writer pass through unchanged; the returned note records who wrote the
  // summary.
  auto written = vault_.create(*where, draft, content);
  if (!written) return std::unexpected(written.error());
  return ClippedNote{written->rel_path, written->doc_id, title, summary.by};
}

}  // namespace quorvell::engine
