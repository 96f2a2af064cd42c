#pragma once

#include <expected>
#include <string>
#include <vector>

#include "sections/investing/market_sources.hpp"

namespace quorvell::engine::investing {

// A news flash read from a feed, as text: tags stripped, entities decoded, the title cut at
// 200 characters, the time in the engine's own zone.
struct FeedItem {
  // The event source it becomes: "cls_telegraph", "eastmoney" or "ths_telegraph".
  std::string source;
  std::string external_id;
  std::string title;
  std::string content;
  std::string url;
  std::string published_at;
  // Eastmoney ids of the stocks the feed itself links ("1.600519").
  std::vector<std::string> stock_ids;
};

// The feed ids a sync accepts: "cls", "eastmoney", "ths".
[[nodiscard]] const std::vector<std::string>& feed_ids();

// The request for the newest items of feed `feed` (one of feed_ids); `trace` is a random text
// for the feeds that want one.
[[nodiscard]] SourceCall feed_call(const std::string& feed, const std::string& trace);

// The items of feed `feed`'s answer `body`, newest first as the feed gives them, at most 50;
// an error text when the answer is not the feed's format or reports an error.
[[nodiscard]] std::expected<std::vector<FeedItem>, std::string> read_feed(const std::string& feed,
                                                                          const std::string& body);

// The CLS telegraph's request signature: the hex MD5 of the hex SHA-1 of `sorted_query`
// ("k=v&..." with the keys in order).
[[nodiscard]] std::string cls_signature(const std::string& sorted_query);

// `html` as plain text: tags dropped, character references decoded, blanks kept.
[[nodiscard]] std::string plain_text(const std::string& html);

}  // namespace quorvell::engine::investing
