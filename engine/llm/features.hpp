#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvell::engine::llm {

// What a model call is for. The id is what the ledger stores and the page's labels key on.
enum class Feature {
  chat,
  chat_compact,
  inbox_triage,
  clipper_summary,
  invest_analysis,
  study_quiz,
  study_tutor,
  study_vision,
  software_guide,
  toolbox_translate,
  connectivity_test,
  internal,
};

[[nodiscard]] std::string_view feature_id(Feature feature);
// The feature with this id, or nullopt.
[[nodiscard]] std::optional<Feature> feature_from_id(std::string_view id);
// The AI conversation and its compaction: counted as chat, everything else as internal AI.
[[nodiscard]] bool is_chat_feature(std::string_view id);

// A built-in AI feature the user may turn off or pin to a model, with the names and the
// sentence the routing box shows.
struct RoutedFeature {
  Feature feature = {};
  std::string name_zh = {};
  std::string name_en = {};
  std::string desc_zh = {};
  std::string desc_en = {};
};

// The routed features, in the order the routing box lists them.
[[nodiscard]] const std::vector<RoutedFeature>& routed_features();
// The routed feature with this id, or nullptr.
[[nodiscard]] const RoutedFeature* routed_feature(std::string_view id);

}  // namespace quorvell::engine::llm
