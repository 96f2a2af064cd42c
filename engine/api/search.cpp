/*
 * Serves the search route over one full-text table, search_index, whose rows carry a collection,
 * record id, title and body. Per request the query becomes at most eight terms. Terms of three or
 * more characters join one MATCH expression, and shorter ones each add a LIKE condition, all
 * combined with AND. One SQL statement numbers matching rows per collection and keeps the first
 * twenty of each. Each row becomes {id, title, snippet?} in the list its collection feeds, and
 * every successful answer holds all eight lists, empty where nothing matched.
 */
#include "api/search.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <sstream>

#include "core/utf8.hpp"

namespace quorvell::engine {

namespace {

// The accepted scope names and the keys of every answer.
constexpr std::array<const char*, 8> kLists = {"todos",        "obsidian_docs",  "inbox",
                                               "invest_assets", "biz_projects",   "biz_contacts",
                                               "software_items", "agent_sessions"};
// The limit is per collection, not per list: two collections feeding one list can give it up to
// forty entries.
constexpr int kPerList = 20;
constexpr std::size_t kMaxTerms = 8;
constexpr std::size_t kSnippetLead = 20;
constexpr std::size_t kSnippetLength = 80;
// The trigram index answers terms of three characters or more; shorter ones (common for
// Chinese words) are matched with LIKE over the indexed text.
constexpr std::size_t kTrigram = 3;

std::vector<std::string> terms_of(const std::string& query) {
  std::vector<std::string> terms;
  std::istringstream words(query);
  std::string word;
  while (words >> word && terms.size() < kMaxTerms) terms.push_back(word);
  return terms;
}

std::string quoted_for_match(const std::string& term) {
  // The term becomes an FTS phrase with inner quotes doubled, so ab"c becomes "ab""c" and any
  // operator words in it count as plain text.
  std::string quoted = "\"";
  for (char c : term) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string like_pattern(const std::string& term) {
  std::string pattern = "%";
  for (char c : term) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

// `where` starts with " AND" and follows the IN list; `params` are in placeholder order; `ranked`
// says whether ordering by rank is available.
struct SearchQuery {
  std::string where;
  Params params;
  bool ranked = false;
};

// The conditions on the search index for `terms`, after "collection IN (...)".
SearchQuery build_query(const std::vector<std::string>& terms) {
  SearchQuery query{"", {}, false};
  std::string match;
  Params likes;
  for (const auto& term : terms) {
    // Counting characters, not bytes, sends a two-character Chinese word (six bytes) to LIKE.
    if (character_count(term) >= kTrigram) {
      match += (match.empty() ? "" : " AND ") + quoted_for_match(term);
    } else {
      // Each short term has two placeholders, one for title and one for body, hence two
      // parameters.
      query.where += " AND (title LIKE ? ESCAPE '\\' OR body LIKE ? ESCAPE '\\')";
      likes.emplace_back(like_pattern(term));
      likes.emplace_back(like_pattern(term));
    }
  }
  // Long terms are ANDed in one MATCH whose parameter goes last, matching the placeholder's place
  // at the end of `where`. Only then can rows be ordered by rank.
  if (!match.empty()) {
    query.where += " AND search_index MATCH ?";
    likes.emplace_back(match);
    query.ranked = true;
  }
  query.params = std::move(likes);
  return query;
}

// Case-insensitive (for ASCII) position of `needle` in `text`.
std::size_t find_folded(const std::string& text, const std::string& needle) {
  // tolower works byte by byte, so only ASCII letters fold and multi-byte characters must match
  // exactly.
  auto fold = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  std::string folded_text(text.size(), ' ');
  std::string folded_needle(needle.size(), ' ');
  std::transform(text.begin(), text.end(), folded_text.begin(), fold);
  std::transform(needle.begin(), needle.end(), folded_needle.begin(), fold);
  return folded_text.find(folded_needle);
}

// A short piece of `body` around the first term found in it; empty when the body is empty.
std::string snippet_of(const std::string& body, const std::vector<std::string>& terms) {
  if (body.empty()) return "";
  std::size_t start_char = 0;
  // Terms are tried in query order and the first one found sets the start, even if a later term
  // occurs earlier. A term at character 50 starts the snippet at character 30; with no term found
  // it starts at 0.
  for (const auto& term : terms) {
    std::size_t at = find_folded(body, term);
    if (at == std::string::npos) continue;
    std::size_t before = character_count(body.substr(0, at));
    start_char = before > kSnippetLead ? before - kSnippetLead : 0;
    break;
  }
  // utf8_offset and utf8_prefix keep both cuts on character boundaries, taking at most 80
  // characters.
  std::size_t from = utf8_offset(body, start_char);
  std::string piece = utf8_prefix(body.substr(from), kSnippetLength);
  for (char& c : piece) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  // An ellipsis marks each side where body text was cut off.
  return (from > 0 ? "…" : "") + piece + (from + piece.size() < body.size() ? "…" : "");
}

}  // namespace

void add_search_route(Router& router, Database& db,
                      const std::vector<std::shared_ptr<CollectionStore>>& stores,
                      std::vector<SearchSource> sources) {
  // Collections that declare a list are added to the given sources. The handler keeps a copy of
  // the sources but only a reference to `db`, which must outlive the router.
  for (const auto& store : stores) {
    const auto& spec = store->collection().search;
    if (spec) sources.push_back({store->collection().table, spec->list});
  }
  router.add(boost::beast::http::verb::get, "/api/v1/search",
             [&db, sources](const ApiRequest& request) -> ApiResult {
               std::string scope = request.query_or("scope", "all");
               if (scope != "all" && std::find(kLists.begin(), kLists.end(), scope) == kLists.end()) {
                 return std::unexpected(bad_request(
                     {"参数 scope 必须是 all 或一个结果分组。", "Parameter scope must be all or one result list."}));
               }
               nlohmann::json result = nlohmann::json::object();
               for (const char* list : kLists) result[list] = nlohmann::json::array();
               // A missing or blank q answers the empty lists without querying.
               auto terms = terms_of(trim_blanks(request.query_or("q", "")));
               if (terms.empty()) return Reply{200, result};
               // One pass over the index for every list asked for: a short term is matched row
               // by row, and one scan is much cheaper than one per list.
               std::map<std::string, std::string> list_of;
               Params params;
               std::string collections;
               for (const auto& source : sources) {
                 // A scope keeps only the sources of that list; with none left, the empty lists
                 // come back without querying.
                 if (scope != "all" && scope != source.list) continue;
                 list_of[source.collection] = source.list;
                 collections += collections.empty() ? "?" : ", ?";
                 params.emplace_back(source.collection);
               }
               if (list_of.empty()) return Reply{200, result};
               SearchQuery query = build_query(terms);
               // Collection parameters come first because the IN list precedes the term conditions
               // in the SQL.
               params.insert(params.end(), query.params.begin(), query.params.end());
               // row_number per collection orders by rank when MATCH is used, else newest rowid
               // first; the outer query keeps places up to twenty.
               const std::string sql =
                   "SELECT collection, record_id, title, body FROM (SELECT collection, record_id, title, body, "
                   "row_number() OVER (PARTITION BY collection ORDER BY " +
                   std::string(query.ranked ? "rank" : "rowid DESC") + ") AS place FROM search_index WHERE collection IN (" +
                   collections + ")" + query.where + ") WHERE place <= " + std::to_string(kPerList) +
                   " ORDER BY collection, place";
               auto rows = db.query(sql, params);
               if (!rows) return std::unexpected(internal_error(rows.error()));
               for (const auto& row : *rows) {
                 nlohmann::json entry = {{"id", row["record_id"]}, {"title", row["title"]}};
                 std::string snippet = snippet_of(row["body"].get<std::string>(), terms);
                 if (!snippet.empty()) entry["snippet"] = snippet;
                 // Rows come only from collections in the IN list, so at() always finds them.
                 result[list_of.at(row["collection"].get<std::string>())].push_back(std::move(entry));
               }
               return Reply{200, result};
             });
}

}  // namespace quorvell::engine
