// Market numbers and tickers: exact decimals read from source texts, and the one stored form of
// a ticker however the user types it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sections/investing/decimal.hpp"
#include "sections/investing/ticker.hpp"

namespace quorvell::engine::testing {
namespace {

using investing::Decimal;
using investing::PriceSource;

// Each text goes through Decimal::parse and must either be refused or print back through text()
// exactly as listed. The expected texts show that exponents are expanded, a leading plus and
// redundant zeros are dropped, and values keep ten decimal places. For example, 0.1234567890|5
// rounds its eleventh digit up to 0.1234567891, while 0.00000000004 rounds to zero and prints "0"
// with no sign.
TEST(InvestDecimal, ReadsSourceTextsExactly) {
  struct Case {
    std::string text;
    // nullopt means the text must be refused; otherwise this is the exact text() the parsed value
    // must give.
    std::optional<std::string> value;
  };
  // A 26-digit integer with one decimal is kept while 1e40 is refused, so the limit is on
  // magnitude rather than on digit count. The " 12" case shows that nothing is trimmed, and "nan"
  // shows that word forms are not numbers.
  const std::vector<Case> cases = {
      {"1700.01", "1700.01"},
      {"-0.03", "-0.03"},
      {"+12", "12"},
      {"1.92e12", "1920000000000"},
      {"2.5E-3", "0.0025"},
      {"000123.4500", "123.45"},
      {".5", "0.5"},
      {"0", "0"},
      {"0.12345678905", "0.1234567891"},  // the eleventh decimal rounds half away from zero
      {"-0.12345678905", "-0.1234567891"},
      {"0.00000000004", "0"},
      {"12345678901234567890123456.7", "12345678901234567890123456.7"},
      {"1e40", std::nullopt},  // past what 128 bits of 10^-10 hold
      {"-", std::nullopt},     // a source's "no value"
      {"", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"12abc", std::nullopt},
      {" 12", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = Decimal::parse(c.text);
    // ASSERT rather than EXPECT: once both sides agree on having a value, *c.value below is only
    // read when parsed holds one.
    ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->text(), *c.value) << c.text;
    }
  }
}

// from_json must return the same digits the answer was written with, including 1.92e12 expanded to
// 1920000000000. A string holding a number, such as "8.88", is read like a number. The "-"
// placeholder, null and a boolean give an empty result rather than zero.
TEST(InvestDecimal, ReadsJsonNumbersAndStringsByTheirText) {
  const auto answer = nlohmann::json::parse(
      R"({"f2":1700.01,"f20":1.92e12,"f3":-0.1,"f9":"-","f23":"8.88","f8":null,"f4":true,"f1":18})");
  EXPECT_EQ(Decimal::from_json(answer["f2"])->text(), "1700.01");
  EXPECT_EQ(Decimal::from_json(answer["f20"])->text(), "1920000000000");
  EXPECT_EQ(Decimal::from_json(answer["f3"])->text(), "-0.1");
  EXPECT_EQ(Decimal::from_json(answer["f23"])->text(), "8.88");
  EXPECT_EQ(Decimal::from_json(answer["f1"])->text(), "18");
  EXPECT_FALSE(Decimal::from_json(answer["f9"]));
  EXPECT_FALSE(Decimal::from_json(answer["f8"]));
  EXPECT_FALSE(Decimal::from_json(answer["f4"]));
}

// rounded(places) works on the exact decimal and rounds half away from zero on both signs, so
// 0.125 gives 0.13 and -2.5 gives -3. The value 1.005 gives 1.01 here, whereas the nearest binary
// double lies just below 1.005. Values with fewer digits are not padded: 7 to 2 places stays "7".
TEST(InvestDecimal, RoundsHalfAwayFromZero) {
  struct Case {
    std::string text;
    int places;
    std::string rounded;
  };
  const std::vector<Case> cases = {
      {"0.125", 2, "0.13"},     {"-0.125", 2, "-0.13"}, {"1.005", 2, "1.01"},
      {"0.124999", 2, "0.12"},  {"2.5", 0, "3"},        {"-2.5", 0, "-3"},
      {"1.23456", 4, "1.2346"}, {"7", 2, "7"},
  };
  for (const auto& c : cases) {
    // Every case text parses, so the optional is dereferenced without a check.
    const Decimal value = *Decimal::parse(c.text);
    EXPECT_EQ(value.rounded(c.places).text(), c.rounded) << c.text << " to " << c.places;
  }
  // As a JSON number the rounded text survives: 0.13, not 0.13000000000000000444.
  EXPECT_EQ(Decimal::parse("0.125")->json(2).dump(), "0.13");
  // json(places) leaves an integer as an integer: 1920000000000 gets no decimal point.
  EXPECT_EQ(Decimal::parse("1920000000000")->json(4).dump(), "1920000000000");
  // An absent value becomes JSON null rather than 0, for fields a source left empty.
  EXPECT_EQ(investing::json_or_null(std::nullopt, 2).dump(), "null");
}

// The arithmetic returns optionals, and the last checks show them empty on a zero divisor and on
// overflow. 0.1 + 0.2 gives exactly 0.3 and 0.1 - 0.2 gives -0.1, with none of the
// 0.30000000000000004 seen with doubles.
TEST(InvestDecimal, ComputesWithoutBinaryDrift) {
  const Decimal tenth = *Decimal::parse("0.1");
  const Decimal fifth = *Decimal::parse("0.2");
  EXPECT_EQ(tenth.plus(fifth)->text(), "0.3");
  EXPECT_EQ(tenth.minus(fifth)->text(), "-0.1");
  // Market value in units of 10^8, a fraction as points, a mean and an upside.
  EXPECT_EQ(Decimal::parse("1.92e12")->divided_by(Decimal::of(100000000))->text(), "19200");
  EXPECT_EQ(Decimal::parse("0.9123")->times(Decimal::of(100))->text(), "91.23");
  // 2/3 is kept to ten places with the last digit rounded up: 0.66666666666… becomes 0.6666666667.
  EXPECT_EQ(Decimal::of(2).divided_by(Decimal::of(3))->text(), "0.6666666667");
  // (2100 - 1700) / 1700 = 0.2352941176 to ten places. Times 100 that is 23.52941176, and rounding
  // to two places gives 23.53.
  const Decimal upside =
      *Decimal::parse("2100")->minus(*Decimal::parse("1700"))->divided_by(*Decimal::parse("1700"));
  EXPECT_EQ(upside.times(Decimal::of(100))->rounded(2).text(), "23.53");
  // Dividing by a default-constructed Decimal gives an empty result rather than throwing.
  EXPECT_FALSE(Decimal::of(1).divided_by(Decimal()));
  const Decimal huge = *Decimal::parse("1e27");
  // 1e27 squared is 1e54, well past the range where 1e40 is already refused, so times gives
  // nothing.
  EXPECT_FALSE(huge.times(huge));
  EXPECT_LT(*Decimal::parse("-1"), *Decimal::parse("0.5"));
  // Comparison is by value, so trailing zeros do not matter: 1.50 equals 1.5.
  EXPECT_EQ(*Decimal::parse("1.50"), *Decimal::parse("1.5"));
}

// normalise_ticker maps every typed form to one stored symbol. Along the way it trims spaces,
// folds full-width characters, drops exchange prefixes and suffixes such as sh, .SS, .O or US.,
// upper-cases letters, and pads HK codes to five digits (700 becomes 00700). It also picks a price
// source and the quote ids to ask. The id prefix follows from the market and code rather than from
// what was typed: sh600519 and 600519.SS both give 1.600519. US tickers get three ids and are
// asked at all three prefixes.
TEST(InvestTicker, StoresOneFormHoweverTyped) {
  struct Case {
    std::string market;
    std::string typed;
    std::string symbol;
    PriceSource source;
    std::vector<std::string> quote_ids;
  };
  const auto em = PriceSource::eastmoney;
  // A dash in a US ticker is stored as a dot (BRK.B) but sent as an underscore in quote ids
  // (BRK_B). The FUND, crypto, by_search and unpriced sources need no quote ids, so their lists
  // are empty. The same code can mean different things by market: 000001 is an index under INDEX
  // and a stock under CN_A.
  const std::vector<Case> cases = {
      {"CN_A", " 600519 ", "600519", em, {"1.600519"}},
      {"CN_A", "sh600519", "600519", em, {"1.600519"}},
      {"CN_A", "600519.SS", "600519", em, {"1.600519"}},
      {"CN_A", "sz000001", "000001", em, {"0.000001"}},
      {"CN_A", "300750.SZ", "300750", em, {"0.300750"}},
      {"CN_A", "bj830799", "830799", em, {"0.830799"}},
      {"CN_A", "920002.BJ", "920002", em, {"0.920002"}},
      {"CN_A", "６００５１９", "600519", em, {"1.600519"}},  // full-width digits
      {"ETF", "510300", "510300", em, {"1.510300"}},
      {"ETF", "159915", "159915", em, {"0.159915"}},
      {"ETF", "qqq", "QQQ", em, {"105.QQQ", "106.QQQ", "107.QQQ"}},
      {"FUND", "110011", "110011", PriceSource::fund_estimate, {}},
      {"HK", "700", "00700", em, {"116.00700"}},
      {"HK", "09988", "09988", em, {"116.09988"}},
      {"US", "nvda", "NVDA", em, {"105.NVDA", "106.NVDA", "107.NVDA"}},
      {"US", "AAPL.O", "AAPL", em, {"105.AAPL", "106.AAPL", "107.AAPL"}},
      {"US", "US.TSLA", "TSLA", em, {"105.TSLA", "106.TSLA", "107.TSLA"}},
      {"US", "BRK-B", "BRK.B", em, {"105.BRK_B", "106.BRK_B", "107.BRK_B"}},
      {"US", "ＢＡＢＡ．Ｎ", "BABA", em, {"105.BABA", "106.BABA", "107.BABA"}},
      {"INDEX", "000001", "000001", em, {"1.000001"}},  // the SSE Composite, not a stock
      {"INDEX", "399006", "399006", em, {"0.399006"}},
      {"INDEX", "hsi", "HSI", em, {"100.HSI"}},
      {"GOLD", "xau", "XAU", em, {"122.XAU"}},
      {"GOLD", "518880", "518880", PriceSource::fund_estimate, {}},
      {"FUTURES", "au0", "AU0", em, {"113.aum"}},
      {"FUTURES", "CL", "CL", em, {"102.CL00Y"}},
      {"FUTURES", "IF0", "IF0", PriceSource::by_search, {}},
      {"CRYPTO", "btc-usdt", "BTC", PriceSource::binance, {}},
      {"CRYPTO", "eth", "ETH", PriceSource::binance, {}},
      {"SECTOR", "BK1036", "BK1036", em, {"90.BK1036"}},
      {"SECTOR", "ai_compute", "AI_COMPUTE", PriceSource::unpriced, {}},
      {"SECTOR", "高股息", "高股息", PriceSource::unpriced, {}},
  };
  for (const auto& c : cases) {
    const auto ticker = investing::normalise_ticker(c.market, c.typed);
    // The streamed error().en is only evaluated when the assertion fails, so the error of a
    // success is never read.
    ASSERT_TRUE(ticker) << c.market << " " << c.typed << ": " << ticker.error().en;
    EXPECT_EQ(ticker->symbol, c.symbol) << c.typed;
    EXPECT_EQ(ticker->source, c.source) << c.typed;
    EXPECT_EQ(ticker->quote_ids, c.quote_ids) << c.typed;
  }
  // secucode carries the exchange as a suffix taken from the code, so the same 000001 gets .SZ in
  // CN_A.
  EXPECT_EQ(investing::normalise_ticker("CN_A", "sh600519")->secucode, "600519.SH");
  EXPECT_EQ(investing::normalise_ticker("CN_A", "000001")->secucode, "000001.SZ");
  // For crypto, the symbol is the bare coin and pair appends USDT, as sol gives SOLUSDT.
  EXPECT_EQ(investing::normalise_ticker("CRYPTO", "sol")->pair, "SOLUSDT");
}

// Each refusal must carry an example code for the chosen market in both the en and zh messages.
// Examples are 00700 for HK and NVDA for US. Wrong length, a wrong leading digit, letters where
// digits belong, and empty or blank input are all refused.
TEST(InvestTicker, RefusesFormsThatFitNoMarketWithAnExample) {
  struct Case {
    std::string market;
    std::string typed;
    std::string example;
  };
  const std::vector<Case> cases = {
      {"CN_A", "60051", "600519"},     {"CN_A", "700519", "600519"}, {"CN_A", "NVDA", "600519"},
      {"ETF", "610300", "510300"},     {"FUND", "BTC", "110011"},    {"HK", "007000", "00700"},
      {"US", "600519", "NVDA"},        {"US", "TOOLONG", "NVDA"},    {"INDEX", "600519", "HSI"},
      {"GOLD", "金!", "XAU"},          {"CRYPTO", "B", "BTC"},       {"CRYPTO", "", "BTC"},
      {"SECTOR", "   ", "AI_COMPUTE"},
  };
  for (const auto& c : cases) {
    const auto ticker = investing::normalise_ticker(c.market, c.typed);
    ASSERT_FALSE(ticker) << c.market << " " << c.typed;
    EXPECT_NE(ticker.error().en.find(c.example), std::string::npos) << ticker.error().en;
    EXPECT_NE(ticker.error().zh.find(c.example), std::string::npos) << ticker.error().zh;
  }
  // A market name that is not known is refused outright.
  EXPECT_FALSE(investing::normalise_ticker("MOON", "X"));
}

// The currency depends on the market, and where one market spans currencies, on the quote id that
// answered. The two FUTURES cases differ only in their id, giving CNY and USD. With an empty id
// the market decides, so CRYPTO gives USDT and FUND gives CNY.
TEST(InvestTicker, NamesTheCurrencyOfTheAnsweringQuote) {
  struct Case {
    std::string market;
    std::string quote_id;
    std::string symbol;
    std::string currency;
  };
  const std::vector<Case> cases = {
      {"CN_A", "1.600519", "600519", "CNY"}, {"HK", "116.00700", "00700", "HKD"},
      {"INDEX", "100.HSI", "HSI", "HKD"},    {"US", "105.NVDA", "NVDA", "USD"},
      {"ETF", "107.SPY", "SPY", "USD"},      {"GOLD", "122.XAU", "XAU", "USD"},
      {"FUTURES", "113.aum", "AU0", "CNY"},  {"FUTURES", "102.CL00Y", "CL", "USD"},
      {"CRYPTO", "", "BTC", "USDT"},         {"FUND", "", "110011", "CNY"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(investing::currency_of(c.market, c.quote_id, c.symbol), c.currency) << c.quote_id;
  }
}

}  // namespace
}  // namespace quorvell::engine::testing
