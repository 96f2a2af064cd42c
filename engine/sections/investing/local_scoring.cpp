/*
 * Scores a news item against watched assets by plain substring search over the text
 * "title\ncontent". Each asset is tested in turn by name, code, linked quote id and tags. Matching
 * ids are collected in asset order, and the highest group weight becomes the base score, raised by
 * further matches and by strong words. Sentiment compares the occurrence counts of two word lists.
 */
#include "sections/investing/local_scoring.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "core/utf8.hpp"

namespace quorvell::engine::investing {

namespace {

// The word lists the local rules count.
constexpr std::array bullish_words{"利好",   "上涨", "大涨", "涨停", "增长", "突破",
                                   "超预期", "回购", "增持", "中标", "签约", "获批",
                                   "创新高", "提价", "扭亏", "预增"};
constexpr std::array bearish_words{"利空", "下跌", "大跌", "跌停", "亏损", "减持", "处罚", "立案",
                                   "下滑", "暴跌", "违约", "诉讼", "下调", "预减", "退市", "爆雷"};
constexpr std::array strong_words{"涨停", "跌停", "重大", "突发", "超预期", "立案",
                                  "重组", "并购", "暴涨", "暴跌", "退市",   "爆雷"};
constexpr std::array market_words{"央行", "降准", "降息", "证监会",   "国务院", "美联储", "A股",
                                  "大盘", "沪指", "两市", "北向资金", "印花税", "GDP",    "CPI"};
constexpr std::array name_suffixes{"股份", "集团", "控股", "ETF"};

template <std::size_t N>
int count_words(const std::string& text, const std::array<const char*, N>& words) {
  int found = 0;
  for (const char* word : words) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++found;
  }
  return found;
}

template <std::size_t N>
bool has_any(const std::string& text, const std::array<const char*, N>& words) {
  return count_words(text, words) > 0;
}

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// True when `word` stands in `text` with no ASCII letter or digit right before or after it.
bool has_whole_word(const std::string& text, const std::string& word) {
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool open_before = at == 0 || !is_word_char(text[at - 1]);
    const std::size_t after = at + word.size();
    const bool open_after = after == text.size() || !is_word_char(text[after]);
    if (open_before && open_after) return true;
  }
  return false;
}

bool is_six_digits(const std::string& text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(),
                                         [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Names and stripped names shorter than two characters never match. A name ending in 集团 is also
// searched for without that suffix, as long as two characters remain.
bool names_match(const std::string& text, const std::string& name) {
  if (character_count(name) >= 2 && text.find(name) != std::string::npos) return true;
  for (std::string_view suffix : name_suffixes) {
    if (name.ends_with(suffix)) {
      const std::string shorter = name.substr(0, name.size() - suffix.size());
      if (character_count(shorter) >= 2 && text.find(shorter) != std::string::npos) return true;
    }
  }
  return false;
}

bool matches(const std::string& text, const std::vector<std::string>& stock_ids,
             const WatchedAsset& asset) {
  if (names_match(text, asset.name)) return true;
  if (is_six_digits(asset.symbol) ? text.find(asset.symbol) != std::string::npos
                                  : !asset.symbol.empty() && has_whole_word(text, asset.symbol)) {
    return true;
  }
  if (!asset.quote_id.empty() &&
      std::find(stock_ids.begin(), stock_ids.end(), asset.quote_id) != stock_ids.end()) {
    return true;
  }
  return std::any_of(asset.tags.begin(), asset.tags.end(), [&](const std::string& tag) {
    return character_count(tag) >= 2 && text.find(tag) != std::string::npos;
  });
}

// Any other group text, empty included, gets the sector weight of 35.
int group_score(const std::string& group) {
  if (group == "holding") return 60;
  if (group == "watchlist") return 45;
  return 35;
}

}  // namespace

LocalScore score_locally(const std::string& title, const std::string& content,
                         const std::vector<std::string>& stock_ids,
                         const std::vector<WatchedAsset>& assets) {
  // The newline keeps a word from being matched across the title and content boundary.
  const std::string text = title + "\n" + content;
  LocalScore score;
  int best = 0;
  for (const auto& asset : assets) {
    if (!matches(text, stock_ids, asset)) continue;
    score.matched_asset_ids.push_back(asset.id);
    best = std::max(best, group_score(asset.group_type));
  }
  // This is -1 with no match, but it is only used when `best > 0`, which needs a match because
  // every weight is at least 35. For example, a holding plus two more assets plus a strong word
  // gives 60 + 20 + 10 = 90.
  const int further = static_cast<int>(score.matched_asset_ids.size()) - 1;
  if (best > 0) {
    score.relevance_score =
        best + std::min(further * 10, 20) + (has_any(text, strong_words) ? 10 : 0);
  } else {
    score.relevance_score = has_any(text, market_words) ? 20 : 10;
  }
  score.relevance_score = std::min(score.relevance_score, 100);
  const int bullish = count_words(text, bullish_words);
  const int bearish = count_words(text, bearish_words);
  // Equal counts, zero against zero included, give "neutral". Two bullish hits against one bearish
  // hit give "bullish".
  score.sentiment = bullish > bearish ? "bullish" : bearish > bullish ? "bearish" : "neutral";
  return score;
}

}  // namespace quorvell::engine::investing
