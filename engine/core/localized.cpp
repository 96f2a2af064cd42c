#include "core/localized.hpp"

#include <algorithm>
#include <cctype>

namespace quorvell::engine {

bool prefers_english(std::string_view accept_language) {
  // Tags come in the order the browser prefers them unless weights reorder them; the page and
  // the shell send one tag, so the highest weighted tag is picked without a full parser.
  std::string_view best;
  double best_weight = -1.0;
  std::size_t start = 0;
  while (start < accept_language.size()) {
    std::size_t end = accept_language.find(',', start);
    if (end == std::string_view::npos) end = accept_language.size();
    std::string_view item = accept_language.substr(start, end - start);
    double weight = 1.0;
    if (auto semi = item.find(';'); semi != std::string_view::npos) {
      auto q = item.find("q=", semi);
      if (q != std::string_view::npos) weight = std::atof(std::string(item.substr(q + 2)).c_str());
      item = item.substr(0, semi);
    }
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty() && weight > best_weight) {
      best = item;
      best_weight = weight;
    }
    start = end + 1;
  }
  if (best.size() < 2) return false;
  return std::tolower(static_cast<unsigned char>(best[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(best[1])) == 'n' &&
         (best.size() == 2 || best[2] == '-' || best[2] == '_');
}

const std::string& Localized::pick(std::string_view accept_language) const {
  return prefers_english(accept_language) ? en : zh;
}

}  // namespace quorvell::engine
