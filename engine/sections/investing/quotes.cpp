/*
 * Prices a set of assets from three quote services and turns each price into JSON. fetch_quotes
 * gathers the distinct eastmoney ids, fund codes and Binance pairs, builds every request up front
 * and sends them together through the MarketClient. It then reads the answers back by position, so
 * the order in which calls are built must match the order in which they are read. The readers
 * parse each service's format into Quote records keyed by id, fund key or symbol, and Gathered
 * collects them with one failure per source. Each asset then takes the first of its keys that
 * answered.
 */
#include "sections/investing/quotes.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "web/url.hpp"

namespace quorvell::engine::investing {

namespace {

using nlohmann::json;

// Ids per eastmoney list request: 250 ids become three calls of 100, 100 and 50.
constexpr std::size_t ids_per_list = 100;
// The fields the list request asks for; read_quote_list looks these f-numbers up in each row.
constexpr std::string_view quote_fields = "f2,f3,f4,f8,f9,f12,f13,f14,f15,f16,f18,f20,f21,f23,f115";

// A missing key gives no value; what Decimal::from_json makes of a present value decides the rest.
std::optional<Decimal> number_at(const json& object, const char* key) {
  auto found = object.find(key);
  return found == object.end() ? std::nullopt : Decimal::from_json(*found);
}

std::optional<json> readable(const std::string& body) {
  // Parses without exceptions: bad input yields a discarded value rather than throwing.
  json parsed = json::parse(body, nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

SourceFailure unreadable(const std::string& source) {
  // Neither off nor refused: the service answered, but in a form the reader could not use.
  return {.source = source, .off = false, .detail = "the answer is not readable", .refused = false};
}

// eastmoney's quote list: `data.diff` (a list, or an object of rows) by id f13 "." f12; a
// `data` of null answers no id.
std::expected<std::map<std::string, Quote>, SourceFailure> read_quote_list(
    const std::string& body) {
  const auto answer = readable(body);
  if (!answer || !answer->is_object()) return std::unexpected(unreadable("eastmoney_quote"));
  std::map<std::string, Quote> rows;
  // A missing data entry counts like null, giving no rows and no failure.
  const json data = answer->value("data", json());
  if (data.is_null()) return rows;
  if (!data.is_object()) return std::unexpected(unreadable("eastmoney_quote"));
  const json diff = data.value("diff", json::array());
  if (!diff.is_array() && !diff.is_object()) return std::unexpected(unreadable("eastmoney_quote"));
  // Iterating a json object walks its values, so diff as a list and diff as an object of rows are
  // read the same way.
  for (const auto& row : diff) {
    if (!row.is_object()) continue;
    const json market = row.value("f13", json());
    const json code = row.value("f12", json());
    // Rows without an integer market and a string code cannot form an id and are skipped.
    if (!market.is_number_integer() || !code.is_string()) continue;
    Quote quote;
    quote.source = "eastmoney_quote";
    // Market 1 and code 600519 give the id 1.600519, the same form that Ticker keeps in quote_ids.
    quote.quote_id = std::to_string(market.get<long long>()) + "." + code.get<std::string>();
    quote.price = number_at(row, "f2");
    quote.change_pct = number_at(row, "f3");
    quote.change_amount = number_at(row, "f4");
    quote.day_high = number_at(row, "f15");
    quote.day_low = number_at(row, "f16");
    quote.prev_close = number_at(row, "f18");
    quote.total_value = number_at(row, "f20");
    quote.float_value = number_at(row, "f21");
    quote.turnover_rate = number_at(row, "f8");
    quote.pe_ttm = number_at(row, "f115");
    // f9 stands in only when f115 gives no number.
    if (!quote.pe_ttm) quote.pe_ttm = number_at(row, "f9");
    quote.pb = number_at(row, "f23");
    // A repeated id keeps the later row.
    rows[quote.quote_id] = std::move(quote);
  }
  return rows;
}

// The fund estimate `jsonpgz({...});`: the estimate `gsz` and its change `gszzl` against the
// last net value `dwjz`; without an estimate, the net value with no change. `jsonpgz();` (no
// data for the fund) prices nothing.
std::expected<std::optional<Quote>, SourceFailure> read_fund_estimate(const std::string& body) {
  const auto open = body.find("jsonpgz(");
  const auto close = body.rfind(')');
  // 8 is the length of jsonpgz(. The closing parenthesis must not come before the end of that
  // opening, so `jsonpgz()` passes with an empty inside, while a `)` placed earlier fails.
  if (open == std::string::npos || close == std::string::npos || close < open + 8) {
    return std::unexpected(unreadable("fund_estimate"));
  }
  const std::string inside = body.substr(open + 8, close - open - 8);
  // A blank inside, as in `jsonpgz();`, means the fund has no data: no quote and no failure.
  if (inside.find_first_not_of(" \t\r\n") == std::string::npos) return std::optional<Quote>();
  const auto answer = readable(inside);
  if (!answer || !answer->is_object()) return std::unexpected(unreadable("fund_estimate"));
  Quote quote;
  quote.source = "fund_estimate";
  quote.prev_close = number_at(*answer, "dwjz");
  quote.price = number_at(*answer, "gsz");
  if (quote.price) {
    quote.change_pct = number_at(*answer, "gszzl");
    // A gsz of 1.2345 against a dwjz of 1.2000 gives a change amount of 0.0345.
    if (quote.prev_close) quote.change_amount = quote.price->minus(*quote.prev_close);
  } else {
    // Falling back to the net value leaves change_pct and change_amount empty.
    quote.price = quote.prev_close;
  }
  // With neither gsz nor dwjz there is nothing to price, and no failure is reported.
  if (!quote.price) return std::optional<Quote>();
  return std::optional<Quote>(std::move(quote));
}

// Binance's 24-hour tickers: a list of objects by `symbol`, numbers as strings.
std::expected<std::map<std::string, Quote>, SourceFailure> read_tickers(const std::string& body) {
  const auto answer = readable(body);
  if (!answer || !(answer->is_array() || answer->is_object())) {
    return std::unexpected(unreadable("binance"));
  }
  // A lone object is read as a one-row list.
  const json rows = answer->is_array() ? *answer : json::array({*answer});
  std::map<std::string, Quote> quotes;
  for (const auto& row : rows) {
    // The symbol is the map key, so a row without one is skipped.
    if (!row.is_object() || !row.value("symbol", json()).is_string()) continue;
    Quote quote;
    quote.source = "binance";
    quote.price = number_at(row, "lastPrice");
    quote.change_amount = number_at(row, "priceChange");
    quote.change_pct = number_at(row, "priceChangePercent");
    quote.prev_close = number_at(row, "prevClosePrice");
    quote.day_high = number_at(row, "highPrice");
    quote.day_low = number_at(row, "lowPrice");
    quotes[row["symbol"].get<std::string>()] = std::move(quote);
  }
  return quotes;
}

SourceCall ticker_list_call(const std::vector<std::string>& pairs) {
  std::string list = "[";
  // Builds a JSON array of quoted pairs, such as ["BTCUSDT","ETHUSDT"], which is then
  // percent-encoded into the query. The size test puts a comma before every pair except the first.
  for (const auto& pair : pairs) list += (list.size() > 1 ? ",\"" : "\"") + pair + "\"";
  list += "]";
  return {.source = "binance",
          .path = "/api/v3/ticker/24hr?symbols=" + percent_encode(list),
          .referer = {}};
}

SourceCall quote_list_call(const std::vector<std::string>& ids) {
  std::string joined;
  // Ids are comma-joined as given, without encoding.
  for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
  return {.source = "eastmoney_quote",
          .path = "/api/qt/ulist.np/get?fltt=2&invt=2&secids=" + joined +
                  "&fields=" + std::string(quote_fields),
          .referer = "https://quote.eastmoney.com/"};
}

SourceCall fund_call(const std::string& code) {
  return {.source = "fund_estimate",
          .path = "/js/" + code + ".js",
          .referer = "https://fund.eastmoney.com/"};
}

// Collects answers by key and the first failure of each source.
struct Gathered {
  // Quotes from every answer, by key; a later answer with the same key replaces an earlier one.
  std::map<std::string, Quote> by_key;
  std::vector<SourceFailure> failures;

  // Keeps only the first failure of each source, so a source that fails on several calls is
  // reported once.
  void fail(SourceFailure failure) {
    const bool known = std::any_of(failures.begin(), failures.end(), [&](const SourceFailure& f) {
      return f.source == failure.source;
    });
    if (!known) failures.push_back(std::move(failure));
  }
  void take(std::expected<std::map<std::string, Quote>, SourceFailure> rows) {
    if (!rows) return fail(std::move(rows.error()));
    for (auto& [key, quote] : *rows) by_key[key] = std::move(quote);
  }
};

}  // namespace

QuoteBatch fetch_quotes(const MarketClient& client, const std::vector<PricedAsset>& assets) {
  // Sets drop duplicates and sort, so assets sharing an id share one entry, and the lists come out
  // in a fixed order.
  std::set<std::string> ids;
  std::set<std::string> funds;
  std::set<std::string> pairs;
  for (const auto& asset : assets) {
    const Ticker& ticker = asset.ticker;
    if (ticker.source == PriceSource::fund_estimate) funds.insert(ticker.symbol);
    if (ticker.source == PriceSource::binance) pairs.insert(ticker.pair);
    if (ticker.source == PriceSource::eastmoney || ticker.source == PriceSource::by_search) {
      ids.insert(ticker.quote_ids.begin(), ticker.quote_ids.end());
    }
  }
  std::vector<SourceCall> calls;
  std::vector<std::string> id_list(ids.begin(), ids.end());
  for (std::size_t at = 0; at < id_list.size(); at += ids_per_list) {
    const auto end = std::min(id_list.size(), at + ids_per_list);
    calls.push_back(quote_list_call(
        {id_list.begin() + static_cast<long>(at), id_list.begin() + static_cast<long>(end)}));
  }
  const std::vector<std::string> fund_list(funds.begin(), funds.end());
  for (const auto& code : fund_list) calls.push_back(fund_call(code));
  const std::vector<std::string> pair_list(pairs.begin(), pairs.end());
  if (!pair_list.empty()) calls.push_back(ticker_list_call(pair_list));

  // Answers come back in the order of the calls, and the reading below relies on that: the
  // eastmoney lists first, then one answer per fund, then at most one Binance call.
  auto answers = client.get_all(calls);
  Gathered gathered;
  std::size_t at = 0;
  // The list calls are exactly the leading calls with this source, so the loop leaves `at` on the
  // first fund answer.
  for (; at < calls.size() && calls[at].source == "eastmoney_quote"; ++at) {
    if (!answers[at])
      gathered.fail(answers[at].error());
    else
      gathered.take(read_quote_list(*answers[at]));
  }
  for (const auto& code : fund_list) {
    // Fund calls were pushed in fund_list order, so their answers follow the same order.
    auto& answer = answers[at++];
    if (!answer) {
      gathered.fail(answer.error());
      continue;
    }
    auto estimate = read_fund_estimate(*answer);
    // The fund: prefix keeps fund codes apart from eastmoney ids and Binance symbols in the shared
    // map.
    if (!estimate)
      gathered.fail(estimate.error());
    else if (*estimate)
      gathered.by_key["fund:" + code] = std::move(**estimate);
  }
  if (!pair_list.empty()) {
    auto& answer = answers[at];
    // One unknown symbol makes Binance refuse the whole list: then each is asked alone.
    if (!answer && answer.error().refused && pair_list.size() > 1) {
      // Each pair gets its own request. Refused singles fail under binance, and Gathered keeps
      // only the first of those failures.
      std::vector<SourceCall> singles;
      for (const auto& pair : pair_list) singles.push_back(ticker_list_call({pair}));
      for (auto& single : client.get_all(singles)) {
        if (single)
          gathered.take(read_tickers(*single));
        else
          gathered.fail(single.error());
      }
    } else if (!answer) {
      gathered.fail(answer.error());
    } else {
      gathered.take(read_tickers(*answer));
    }
  }

  QuoteBatch batch;
  for (const auto& asset : assets) {
    const Ticker& ticker = asset.ticker;
    // Eastmoney and by_search tickers try their quote ids in order, so a US ticker's three
    // exchange ids are tried until one has answered.
    std::vector<std::string> keys = ticker.quote_ids;
    if (ticker.source == PriceSource::fund_estimate) keys = {"fund:" + ticker.symbol};
    if (ticker.source == PriceSource::binance) keys = {ticker.pair};
    // The first key with an answer gives the asset's quote. An asset with no answered key, or with
    // no keys at all, gets no quote.
    for (const auto& key : keys) {
      auto found = gathered.by_key.find(key);
      if (found == gathered.by_key.end()) continue;
      // Copied, since several assets can share one key.
      Quote quote = found->second;
      quote.asset_id = asset.asset_id;
      // The currency uses the id that answered, so 116.00700 gives HKD.
      quote.currency = currency_of(asset.market, quote.quote_id, ticker.symbol);
      batch.quotes.push_back(std::move(quote));
      break;
    }
  }
  batch.failures = std::move(gathered.failures);
  return batch;
}

nlohmann::json quote_json(const Quote& quote) {
  // Dividing by 10^8 turns market values into yi, so 2,000,000,000,000 becomes 20000.
  const Decimal hundred_million = Decimal::of(100000000);
  auto in_yi = [&](const std::optional<Decimal>& value) -> std::optional<Decimal> {
    return value ? value->divided_by(hundred_million) : std::nullopt;
  };
  // Source values keep every fraction digit Decimal holds; the yi values are cut to four.
  const int exact = Decimal::fraction_digits;
  return {
      {"asset_id", quote.asset_id},
      {"price", json_or_null(quote.price, exact)},
      {"change_pct", json_or_null(quote.change_pct, exact)},
      {"change_amount", json_or_null(quote.change_amount, exact)},
      {"currency", quote.currency},
      {"day_high", json_or_null(quote.day_high, exact)},
      {"day_low", json_or_null(quote.day_low, exact)},
      {"prev_close", json_or_null(quote.prev_close, exact)},
      {"market_cap_yi", json_or_null(in_yi(quote.total_value), 4)},
      {"float_market_cap_yi", json_or_null(in_yi(quote.float_value), 4)},
      {"turnover_rate", json_or_null(quote.turnover_rate, exact)},
      {"pe_ttm", json_or_null(quote.pe_ttm, exact)},
      {"pb", json_or_null(quote.pb, exact)},
      {"quote_source", quote.source},
  };
}

}  // namespace quorvell::engine::investing
