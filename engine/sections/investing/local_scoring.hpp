#pragma once

#include <string>
#include <vector>

namespace quorvell::engine::investing {

// What the local rules need to know of an asset.
struct WatchedAsset {
  std::string id;
  std::string name;
  std::string symbol;
  // The eastmoney id it is priced by, empty when none.
  std::string quote_id;
  // "holding", "watchlist" or "sector_track".
  std::string group_type;
  std::vector<std::string> tags;
};

// A news item's relevance to the user's assets by local rules.
struct LocalScore {
  int relevance_score = 10;
  // "bullish", "bearish" or "neutral".
  std::string sentiment = "neutral";
  std::vector<std::string> matched_asset_ids;
};

// Scores `title` and `content` (with the stock ids a feed linked to the item) against `assets`:
// an asset matches by its name (also without a trailing 股份/集团/控股/ETF), its code (a
// six-digit code anywhere, a letter ticker as a whole word), its quote id among the item's
// stocks, or a tag of two or more characters. 60 when a holding matches, 45 a watchlist
// asset, 35 a sector; +10 for each further asset (at most +20) and +10 for a strong word;
// without a match 10, or 20 with a market-wide word. The sentiment weighs bullish words
// against bearish ones.
[[nodiscard]] LocalScore score_locally(const std::string& title, const std::string& content,
                                       const std::vector<std::string>& stock_ids,
                                       const std::vector<WatchedAsset>& assets);

}  // namespace quorvell::engine::investing
