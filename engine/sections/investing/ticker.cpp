/*
 * Checks and normalises the symbol a user types for each supported market and decides how it is
 * priced. normalise_ticker folds full-width characters, trims and upper-cases the text, then hands
 * it to one market's parser. Each parser strips the exchange prefixes and suffixes it accepts and
 * checks the shape of the code. It returns either a Ticker with its price source and eastmoney
 * quote ids, or a bilingual Localized error. currency_of later reads the market and the answering
 * quote id to name a quote's currency.
 */
#include "sections/investing/ticker.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/utf8.hpp"

namespace quorvell::engine::investing {

namespace {

// Full-width ASCII forms (U+FF01 to U+FF5E) and the ideographic space as their ASCII selves.
std::string fold_full_width(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // at + 2 < size keeps all three bytes inside the text.
    if (at + 2 < text.size() && byte(0) == 0xEF && (byte(1) == 0xBC || byte(1) == 0xBD)) {
      // Decodes the three-byte UTF-8 form, with the 0xEF lead supplying the 0xF000 bits. Ａ (EF BC
      // A1) gives 0xFF21, and subtracting 0xFEE0 gives 0x41, which is A.
      const unsigned code = 0xF000u | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
      if (code >= 0xFF01 && code <= 0xFF5E) {
        out.push_back(static_cast<char>(code - 0xFEE0));
        at += 3;
        continue;
      }
    }
    // E3 80 80 is U+3000, the ideographic space.
    if (at + 2 < text.size() && byte(0) == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) {
      out.push_back(' ');
      at += 3;
      continue;
    }
    // Anything else is copied byte by byte, leaving other UTF-8 untouched.
    out.push_back(text[at++]);
  }
  return out;
}

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool all_of_class(std::string_view text, int (*is_class)(int)) {
  return std::all_of(text.begin(), text.end(), [&](unsigned char c) { return is_class(c) != 0; });
}

bool six_digits(std::string_view text) {
  return text.size() == 6 && all_of_class(text, ::isdigit);
}

bool strip_prefix(std::string& text, std::string_view prefix) {
  // The text must be longer than the prefix, so stripping never leaves it empty.
  if (text.size() <= prefix.size() || !text.starts_with(prefix)) return false;
  text.erase(0, prefix.size());
  return true;
}

bool strip_suffix(std::string& text, std::string_view suffix) {
  if (text.size() <= suffix.size() || !text.ends_with(suffix)) return false;
  text.resize(text.size() - suffix.size());
  return true;
}

Localized form_error(std::string_view zh, std::string_view en) {
  return {"代码（symbol）格式不对：" + std::string(zh), "symbol: " + std::string(en)};
}

Ticker priced_by(std::string symbol, PriceSource source) {
  Ticker ticker;
  ticker.symbol = std::move(symbol);
  ticker.source = source;
  return ticker;
}

Ticker eastmoney(std::string symbol, std::string id_prefix) {
  Ticker ticker = priced_by(symbol, PriceSource::eastmoney);
  ticker.quote_ids.push_back(std::move(id_prefix) + symbol);
  return ticker;
}

std::expected<Ticker, Localized> a_share(std::string symbol) {
  // Exchange prefixes are tried only on eight characters, as in SH600519, which leaves six digits.
  if (symbol.size() == 8) {
    for (std::string_view prefix : {"SH", "SZ", "BJ"}) {
      if (strip_prefix(symbol, prefix)) break;
    }
  }
  // Only the first matching suffix is removed: 600519.SS becomes 600519.
  for (std::string_view suffix : {".SH", ".SS", ".SZ", ".BJ"}) {
    if (strip_suffix(symbol, suffix)) break;
  }
  if (six_digits(symbol)) {
    std::string_view exchange;
    std::string id_prefix = "0.";
    // The first digit picks the exchange. 6 is Shanghai with id prefix 1.; 0 and 3 are Shenzhen,
    // and 4, 8 and 92 are Beijing, both with 0. Any other leading digit falls through to the
    // error.
    if (symbol[0] == '6') {
      exchange = ".SH";
      id_prefix = "1.";
    } else if (symbol[0] == '0' || symbol[0] == '3') {
      exchange = ".SZ";
    } else if (symbol[0] == '4' || symbol[0] == '8' || symbol.starts_with("92")) {
      exchange = ".BJ";
    }
    if (!exchange.empty()) {
      Ticker ticker = eastmoney(symbol, id_prefix);
      // 600519 gets the id 1.600519 and the secucode 600519.SH.
      ticker.secucode = symbol + std::string(exchange);
      return ticker;
    }
  }
  return std::unexpected(form_error("A股为沪深北交易所的 6 位代码，如 600519、000001",
                                    "an A-share code is six digits of an exchange, e.g. 600519"));
}

std::expected<Ticker, Localized> us_stock(std::string symbol) {
  // A US. prefix is taken on its own; the suffixes are tried only when it is absent.
  if (!strip_prefix(symbol, "US.")) {
    for (std::string_view suffix : {".US", ".O", ".N"}) {
      if (strip_suffix(symbol, suffix)) break;
    }
  }
  // BRK-B and BRK.B both become BRK.B.
  std::replace(symbol.begin(), symbol.end(), '-', '.');
  const auto point = symbol.find('.');
  const std::string_view root = std::string_view(symbol).substr(0, point);
  const std::string_view share_class =
      point == std::string::npos ? std::string_view() : std::string_view(symbol).substr(point + 1);
  // The root must be one to five letters, followed by an optional dot and a class of one or two
  // letters. A second dot lands in the class and fails the letter test.
  const bool fits =
      !root.empty() && root.size() <= 5 && all_of_class(root, ::isalpha) &&
      (point == std::string::npos ||
       (!share_class.empty() && share_class.size() <= 2 && all_of_class(share_class, ::isalpha)));
  if (!fits) {
    return std::unexpected(
        form_error("美股为字母代码，如 NVDA、BRK.B", "a US ticker is letters, e.g. NVDA or BRK.B"));
  }
  // The quote service writes a share class with an underscore; which exchange lists the
  // ticker is learnt by asking for all three at once.
  std::string id = symbol;
  std::replace(id.begin(), id.end(), '.', '_');
  Ticker ticker = priced_by(symbol, PriceSource::eastmoney);
  // BRK.B gives 105.BRK_B, 106.BRK_B and 107.BRK_B, which fetch_quotes tries in that order.
  ticker.quote_ids = {"105." + id, "106." + id, "107." + id};
  return ticker;
}

std::expected<Ticker, Localized> etf(std::string symbol) {
  // Codes starting with 5 take id prefix 1. and those starting with 1 take 0.; any other code is
  // tried as a US ticker.
  if (six_digits(symbol) && symbol[0] == '5') return eastmoney(symbol, "1.");
  if (six_digits(symbol) && symbol[0] == '1') return eastmoney(symbol, "0.");
  if (auto us = us_stock(symbol)) return us;
  return std::unexpected(
      form_error("ETF 为 5 或 1 开头的 6 位代码或美股代码，如 510300、QQQ",
                 "an ETF is six digits starting with 5 or 1, or a US ticker, e.g. 510300 or QQQ"));
}

std::expected<Ticker, Localized> fund(std::string symbol) {
  if (six_digits(symbol)) return priced_by(symbol, PriceSource::fund_estimate);
  return std::unexpected(
      form_error("基金为 6 位代码，如 110011", "a fund code is six digits, e.g. 110011"));
}

std::expected<Ticker, Localized> hong_kong(std::string symbol) {
  // The result is ignored because the suffix is optional.
  strip_suffix(symbol, ".HK");
  if (!symbol.empty() && symbol.size() <= 5 && all_of_class(symbol, ::isdigit)) {
    // Pads to five digits: 700 becomes 00700, with the id 116.00700.
    return eastmoney(std::string(5 - symbol.size(), '0') + symbol, "116.");
  }
  return std::unexpected(form_error("港股为至多 5 位数字，如 00700",
                                    "a Hong Kong code is up to five digits, e.g. 00700"));
}

std::expected<Ticker, Localized> index(std::string symbol) {
  // Indices starting with 000 use prefix 1. and those starting with 399 use 0.; the four named
  // indices use 100.
  if (six_digits(symbol) && symbol.starts_with("000")) return eastmoney(symbol, "1.");
  if (six_digits(symbol) && symbol.starts_with("399")) return eastmoney(symbol, "0.");
  for (std::string_view name : {"HSI", "NDX", "SPX", "DJIA"}) {
    if (symbol == name) return eastmoney(symbol, "100.");
  }
  return std::unexpected(
      form_error("指数为 000/399 开头的 6 位代码或 HSI、NDX、SPX、DJIA",
                 "an index is six digits starting with 000 or 399, or HSI, NDX, SPX, DJIA"));
}

struct Alias {
  std::string_view symbol;
  std::string_view quote_id;
};
constexpr std::array commodity_aliases{
    Alias{"XAU", "122.XAU"},  Alias{"AU0", "113.aum"},  Alias{"AG0", "113.agm"},
    Alias{"GC", "101.GC00Y"}, Alias{"SI", "101.SI00Y"}, Alias{"CL", "102.CL00Y"},
};

std::expected<Ticker, Localized> commodity(std::string symbol) {
  for (const Alias& alias : commodity_aliases) {
    if (symbol == alias.symbol) {
      Ticker ticker = priced_by(symbol, PriceSource::eastmoney);
      ticker.quote_ids = {std::string(alias.quote_id)};
      return ticker;
    }
  }
  // Six digits that match no alias are priced as a fund.
  if (six_digits(symbol)) return priced_by(symbol, PriceSource::fund_estimate);
  if (!symbol.empty() && symbol.size() <= 12 && all_of_class(symbol, ::isalnum)) {
    // Other short codes get no quote id here and are priced as by_search.
    return priced_by(symbol, PriceSource::by_search);
  }
  return std::unexpected(
      form_error("黄金/期货为 XAU、AU0、GC、CL 等代码或 6 位基金代码",
                 "gold and futures are codes such as XAU, AU0, GC, CL, or a six-digit fund"));
}

std::expected<Ticker, Localized> coin(std::string symbol) {
  // The longer suffixes come first, so BTC-USDT loses -USDT rather than only USDT with the dash
  // left behind. The loop stops after the first match.
  for (std::string_view suffix : {"-USDT", "/USDT", "_USDT", "USDT"}) {
    if (strip_suffix(symbol, suffix)) break;
  }
  if (symbol.size() >= 2 && symbol.size() <= 10 && all_of_class(symbol, ::isalnum)) {
    Ticker ticker = priced_by(symbol, PriceSource::binance);
    // The Binance pair is always quoted against USDT: BTC gives BTCUSDT.
    ticker.pair = symbol + "USDT";
    return ticker;
  }
  return std::unexpected(
      form_error("加密资产为币种代码，如 BTC、ETH", "a coin is its ticker, e.g. BTC or ETH"));
}

std::expected<Ticker, Localized> sector(std::string symbol) {
  if (symbol.empty() || character_count(symbol) > 32) {
    return std::unexpected(form_error("赛道代码为 1 到 32 个字符，如 AI_COMPUTE",
                                      "a sector code has 1 to 32 characters, e.g. AI_COMPUTE"));
  }
  // BK followed by four digits takes the prefix 90. Any other code within the length limit is kept
  // but unpriced.
  if (symbol.size() == 6 && symbol.starts_with("BK") && all_of_class(symbol.substr(2), ::isdigit)) {
    return eastmoney(symbol, "90.");
  }
  return priced_by(symbol, PriceSource::unpriced);
}

}  // namespace

const std::vector<std::string>& invest_markets() {
  // The markets that normalise_ticker accepts.
  static const std::vector<std::string> markets{"CN_A",   "ETF", "FUND", "GOLD",  "FUTURES",
                                                "CRYPTO", "HK",  "US",   "INDEX", "SECTOR"};
  return markets;
}

std::expected<Ticker, Localized> normalise_ticker(std::string_view market, std::string_view raw) {
  // Full-width forms are folded before upper-casing, so ｎｖｄａ becomes NVDA.
  std::string symbol = upper(trim_blanks(fold_full_width(raw)));
  if (market == "CN_A") return a_share(std::move(symbol));
  if (market == "ETF") return etf(std::move(symbol));
  if (market == "FUND") return fund(std::move(symbol));
  if (market == "GOLD" || market == "FUTURES") return commodity(std::move(symbol));
  if (market == "CRYPTO") return coin(std::move(symbol));
  if (market == "HK") return hong_kong(std::move(symbol));
  if (market == "US") return us_stock(std::move(symbol));
  if (market == "INDEX") return index(std::move(symbol));
  if (market == "SECTOR") return sector(std::move(symbol));
  return std::unexpected(
      Localized{"市场（market）不在支持之列。", "market: not a supported market."});
}

std::string currency_of(std::string_view market, std::string_view quote_id,
                        std::string_view symbol) {
  // The checks run in order: crypto first, then Hong Kong by id or the HSI index, then the
  // US-dollar id prefixes, then the US market, and CNY for everything else; 116.00700 gives HKD.
  if (market == "CRYPTO") return "USDT";
  if (quote_id.starts_with("116.") || (market == "INDEX" && symbol == "HSI")) return "HKD";
  for (std::string_view prefix : {"105.", "106.", "107.", "101.", "102.", "122."}) {
    if (quote_id.starts_with(prefix)) return "USD";
  }
  if (market == "US") return "USD";
  return "CNY";
}

}  // namespace quorvell::engine::investing
