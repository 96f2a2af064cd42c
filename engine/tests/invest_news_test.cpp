// News feeds and the local relevance rules: each feed's format read into plain items, and the
// scores the rules give against a small watchlist.
#include <gtest/gtest.h>

#include "fake_market_server.hpp"
#include "local_zone.hpp"
#include "sections/investing/local_scoring.hpp"
#include "sections/investing/news_feeds.hpp"

namespace quorvell::engine::testing {
namespace {

using namespace std::chrono_literals;
using investing::FeedItem;
using investing::WatchedAsset;

TEST(InvestNews, SignsTheClsRequestAsTheFeedExpects) {
  EXPECT_EQ(investing::cls_signature("app=CailianpressWeb&os=web&rn=50"),
            "e833b86a1feaf6119652b85fd0c52676");
}

TEST(InvestNews, ReadsEachFeedIntoPlainItemsInTheEnginesZone) {
  LocalZone zone("Europe/Berlin");
  FakeMarketServer server;
  const investing::MarketClient client(
      investing::source_bases_from(server.sources_setting()).value(), 8s);
  std::map<std::string, std::vector<FeedItem>> items;
  for (const auto& feed : investing::feed_ids()) {
    auto answer = client.get(investing::feed_call(feed, "trace1"));
    ASSERT_TRUE(answer) << feed << ": " << answer.error().detail;
    auto read = investing::read_feed(feed, *answer);
    ASSERT_TRUE(read) << feed << ": " << read.error();
    items[feed] = *read;
  }
  ASSERT_EQ(items["cls"].size(), 2u);
  const FeedItem& telegraph = items["cls"][0];
  EXPECT_EQ(telegraph.source, "cls_telegraph");
  EXPECT_EQ(telegraph.external_id, "1900001");
  EXPECT_EQ(telegraph.title, "贵州茅台：全年营收超预期");  // the 【…】 head of an untitled flash
  EXPECT_EQ(telegraph.content,
            "【贵州茅台：全年营收超预期】财联社12月14日电，贵州茅台公告，全年营收增长15%，R&D "
            "投入加大。");
  EXPECT_EQ(telegraph.published_at, "2026-12-14T02:30:00+01:00");
  EXPECT_EQ(items["cls"][1].title, "央行宣布降准0.5个百分点");

  ASSERT_EQ(items["eastmoney"].size(), 2u);
  EXPECT_EQ(items["eastmoney"][0].external_id, "202612143300001");
  EXPECT_EQ(items["eastmoney"][0].published_at, "2026-12-14T02:30:00+01:00");  // 09:30 in UTC+8
  EXPECT_EQ(items["eastmoney"][0].stock_ids, std::vector<std::string>{"105.NVDA"});

  ASSERT_EQ(items["ths"].size(), 1u);
  EXPECT_EQ(items["ths"][0].source, "ths_telegraph");
  EXPECT_EQ(items["ths"][0].url, "https://news.10jqka.com.cn/20261214/c654321.shtml");

  for (const auto& request : server.received()) {
    EXPECT_FALSE(request.headers.at("Referer").empty()) << request.path;
  }
}

TEST(InvestNews, RefusesAnswersThatAreNotTheFeedsFormat) {
  struct Case {
    std::string feed;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"cls", R"({"errno":50001,"msg":"sign error"})"},
      {"cls", R"({"errno":0,"data":{"roll_data":"none"}})"},
      {"eastmoney", R"({"data":null})"},
      {"ths", "<html>maintenance"},
      {"ths", "[1,2]"},
  };
  for (const auto& c : cases) EXPECT_FALSE(investing::read_feed(c.feed, c.body)) << c.body;
  const std::string long_title(300, 'x');
  auto read =
      investing::read_feed("ths", R"({"data":{"list":[{"id":"1","title":")" + long_title +
                                      R"(","digest":"&lt;b&gt; &amp;","ctime":"1797211800"}]}})");
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)[0].title.size(), 200u);
  EXPECT_EQ((*read)[0].content, "<b> &");  // decoded once, and kept as text
}

TEST(InvestNews, ScoresRelevanceAgainstTheWatchlist) {
  const std::vector<WatchedAsset> assets = {
      {.id = "moutai",
       .name = "贵州茅台",
       .symbol = "600519",
       .quote_id = "1.600519",
       .group_type = "holding",
       .tags = {"白酒"}},
      {.id = "nvidia",
       .name = "英伟达",
       .symbol = "NVDA",
       .quote_id = "105.NVDA",
       .group_type = "watchlist",
       .tags = {"AI"}},
      {.id = "tencent",
       .name = "腾讯控股",
       .symbol = "00700",
       .quote_id = "116.00700",
       .group_type = "watchlist",
       .tags = {}},
      {.id = "ai",
       .name = "AI算力",
       .symbol = "AI_COMPUTE",
       .quote_id = "",
       .group_type = "sector_track",
       .tags = {"算力", "A"}},
  };
  struct Case {
    std::string title;
    std::string content;
    std::vector<std::string> stocks;
    int score;
    std::string sentiment;
    std::vector<std::string> matched;
  };
  const std::vector<Case> cases = {
      {"贵州茅台发布公告", "", {}, 60, "neutral", {"moutai"}},
      {"公告", "代码600519的公司", {}, 60, "neutral", {"moutai"}},
      {"白酒板块走强", "上涨", {}, 60, "bullish", {"moutai"}},
      {"NVDA 涨停", "", {}, 55, "bullish", {"nvidia"}},           // strong word +10
      {"NVDAX 上市", "", {}, 10, "neutral", {}},                  // not a whole word
      {"新品发布", "", {"105.NVDA"}, 45, "neutral", {"nvidia"}},  // linked by the feed
      {"腾讯回购股份", "", {}, 45, "bullish", {"tencent"}},       // name without 控股
      {"算力需求", "下滑 亏损 增长", {}, 35, "bearish", {"ai"}},
      {"贵州茅台、英伟达、腾讯与算力",
       "",
       {},
       80,
       "neutral",
       {"moutai", "nvidia", "tencent", "ai"}},
      {"央行降准", "", {}, 20, "neutral", {}},
      {"某地天气晴", "", {}, 10, "neutral", {}},
  };
  for (const auto& c : cases) {
    const auto score = investing::score_locally(c.title, c.content, c.stocks, assets);
    EXPECT_EQ(score.relevance_score, c.score) << c.title;
    EXPECT_EQ(score.sentiment, c.sentiment) << c.title;
    EXPECT_EQ(score.matched_asset_ids, c.matched) << c.title;
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
