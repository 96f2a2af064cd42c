/*
 * Builds the requests for three news feeds and reads their JSON answers into `FeedItem`s.
 * `feed_call` supplies each feed's path and Referer and signs the CLS query with `cls_signature`.
 * `read_feed` parses a body, picks the feed's reader and keeps the first 50 items. Readers take
 * fields through `text_at`, which strips HTML with `plain_text` and trims, and times through
 * `feed_time`. `finished` then fills an empty title and caps it.
 */
#include "sections/investing/news_feeds.hpp"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

#include "clipper/html_document.hpp"
#include "core/clock.hpp"
#include "core/local_time.hpp"
#include "core/utf8.hpp"

namespace quorvell::engine::investing {

namespace {

using nlohmann::json;

constexpr std::size_t items_per_feed = 50;
constexpr std::size_t title_characters = 200;

// One-shot digest through EVP, written as lowercase hex, high nibble first: byte 0xa5 becomes
// "a5". The output is twice the digest length.
std::string digest_hex(const EVP_MD* kind, const std::string& data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &length, kind, nullptr);
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 15]);
  }
  return out;
}

// Recursively walks the parsed tree, appending text, whitespace and CDATA nodes as they are.
// Comments and other node types are skipped. A `<br>` adds a newline, but block elements add
// nothing between their texts.
void collect_text(const GumboNode* node, std::string& out) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA) {
    out += node->v.text.text;
    return;
  }
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT) return;
  if (is_element(node, GUMBO_TAG_BR)) out.push_back('\n');
  const GumboVector& children =
      node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
  for (unsigned int i = 0; i < children.length; ++i) {
    collect_text(static_cast<const GumboNode*>(children.data[i]), out);
  }
}

// A missing key, null, float or other type gives "". Integers become their decimal digits, so
// numeric ids still read as text.
std::string text_at(const json& row, const char* key) {
  auto found = row.find(key);
  if (found == row.end()) return "";
  if (found->is_string()) return trim_blanks(plain_text(found->get<std::string>()));
  if (found->is_number_integer()) return std::to_string(found->get<long long>());
  return "";
}

// A feed time: Unix seconds (number or digits), or a "YYYY-MM-DD HH:MM:SS" text of UTC+8.
std::string feed_time(const json& row, const char* key) {
  // Digit-only text of at most 12 characters is read as Unix seconds; the length limit keeps
  // `stoll` in range. Other text is parsed with an explicit +08:00 offset. Anything unreadable
  // falls back to the current time, so every item gets a time.
  const std::string text = text_at(row, key);
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
      text.size() <= 12) {
    return iso_local(std::chrono::system_clock::time_point(std::chrono::seconds(std::stoll(text))));
  }
  if (auto instant = parse_iso_time(text + "+08:00")) return iso_local(*instant);
  return now_iso();
}

// The head of a CLS telegraph: its 【…】 part when the title is empty.
std::string bracketed_head(const std::string& text) {
  // This uses the first 【 and the first 】: "【标题】正文" gives "标题", and a 】 that comes before the 【
  // gives "".
  const std::string open = "【";
  const std::string close = "】";
  const auto start = text.find(open);
  const auto end = text.find(close);
  if (start == std::string::npos || end == std::string::npos || end < start) return "";
  return text.substr(start + open.size(), end - start - open.size());
}

FeedItem finished(FeedItem item) {
  // The fallbacks are the bracketed head, then the first 60 characters of the content. Any title
  // is then cut to 200 characters.
  if (item.title.empty()) item.title = bracketed_head(item.content);
  if (item.title.empty()) item.title = utf8_prefix(item.content, 60);
  item.title = utf8_prefix(item.title, title_characters);
  return item;
}

std::expected<json, std::string> list_at(const json& answer,
                                         std::initializer_list<const char*> path) {
  const json* at = &answer;
  for (const char* key : path) {
    if (!at->is_object() || !at->contains(key))
      return std::unexpected("the answer has no item list");
    at = &(*at)[key];
  }
  if (!at->is_array()) return std::unexpected("the answer has no item list");
  return *at;
}

std::expected<std::vector<FeedItem>, std::string> read_cls(const json& answer) {
  // `errno` must be exactly 0; a missing `errno` defaults to -1 and counts as an error.
  if (answer.value("errno", json(-1)) != json(0))
    return std::unexpected("the feed reported an error");
  auto rows = list_at(answer, {"data", "roll_data"});
  if (!rows) return std::unexpected(rows.error());
  std::vector<FeedItem> items;
  for (const auto& row : *rows) {
    if (!row.is_object()) continue;
    std::string content = text_at(row, "content");
    // CLS rows with empty content fall back to their `brief`.
    if (content.empty()) content = text_at(row, "brief");
    items.push_back(finished({.source = "cls_telegraph",
                              .external_id = text_at(row, "id"),
                              .title = text_at(row, "title"),
                              .content = content,
                              .url = text_at(row, "shareurl"),
                              .published_at = feed_time(row, "ctime"),
                              .stock_ids = {}}));
  }
  return items;
}

std::expected<std::vector<FeedItem>, std::string> read_eastmoney(const json& answer) {
  auto rows = list_at(answer, {"data", "fastNewsList"});
  if (!rows) return std::unexpected(rows.error());
  std::vector<FeedItem> items;
  for (const auto& row : *rows) {
    if (!row.is_object()) continue;
    std::vector<std::string> stocks;
    // A missing `stockList` reads as an empty array, and non-text entries are skipped.
    for (const auto& stock : row.value("stockList", json::array())) {
      if (stock.is_string()) stocks.push_back(stock.get<std::string>());
    }
    items.push_back(finished({.source = "eastmoney",
                              .external_id = text_at(row, "code"),
                              .title = text_at(row, "title"),
                              .content = text_at(row, "summary"),
                              .url = "",
                              .published_at = feed_time(row, "showTime"),
                              .stock_ids = stocks}));
  }
  return items;
}

std::expected<std::vector<FeedItem>, std::string> read_ths(const json& answer) {
  auto rows = list_at(answer, {"data", "list"});
  if (!rows) return std::unexpected(rows.error());
  std::vector<FeedItem> items;
  for (const auto& row : *rows) {
    if (!row.is_object()) continue;
    items.push_back(finished({.source = "ths_telegraph",
                              .external_id = text_at(row, "id"),
                              .title = text_at(row, "title"),
                              .content = text_at(row, "digest"),
                              .url = text_at(row, "url"),
                              .published_at = feed_time(row, "ctime"),
                              .stock_ids = {}}));
  }
  return items;
}

}  // namespace

const std::vector<std::string>& feed_ids() {
  static const std::vector<std::string> ids{"cls", "eastmoney", "ths"};
  return ids;
}

std::string cls_signature(const std::string& sorted_query) {
  return digest_hex(EVP_md5(), digest_hex(EVP_sha1(), sorted_query));
}

SourceCall feed_call(const std::string& feed, const std::string& trace) {
  // Any feed other than "cls" or "eastmoney" is treated as THS.
  if (feed == "cls") {
    // The parameters in key order, as the signature is made over them.
    const std::string query =
        "app=CailianpressWeb&category=&last_time=&os=web&refresh_type=1&rn=50&sv=8.7.9";
    return {.source = "cls",
            .path = "/v1/roll/get_roll_list?" + query + "&sign=" + cls_signature(query),
            .referer = "https://www.cls.cn/telegraph"};
  }
  if (feed == "eastmoney") {
    return {
        .source = "eastmoney_news",
        .path =
            "/comm/web/getFastNewsList?client=web&biz=web_724&fastColumn=102&sortEnd=&pageSize=50"
            "&req_trace=" +
            trace,
        .referer = "https://kuaixun.eastmoney.com/"};
  }
  return {.source = "ths_news",
          .path = "/tapp/news/push/stock/?page=1&tag=&track=website&pagesize=50",
          .referer = "https://news.10jqka.com.cn/realtimenews.html"};
}

std::expected<std::vector<FeedItem>, std::string> read_feed(const std::string& feed,
                                                            const std::string& body) {
  // Parsing without exceptions marks invalid JSON as discarded instead of throwing.
  const json answer = json::parse(body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object())
    return std::unexpected("the answer is not readable");
  auto items = feed == "cls"         ? read_cls(answer)
               : feed == "eastmoney" ? read_eastmoney(answer)
                                     : read_ths(answer);
  // Only the first 50 items are kept, in the feed's own order.
  if (items && items->size() > items_per_feed) items->resize(items_per_feed);
  return items;
}

std::string plain_text(const std::string& html) {
  // Text with no '<' or '&' cannot hold tags or references and is returned unchanged. Otherwise it
  // is wrapped in `<body>` so that the fragment parses as body content.
  if (html.find_first_of("<&") == std::string::npos) return html;
  const HtmlDocument document("<body>" + html + "</body>");
  std::string out;
  collect_text(document.root(), out);
  return out;
}

}  // namespace quorvell::engine::investing
