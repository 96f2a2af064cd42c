/*
 * Ties each Feature to the string id the ledger stores and lists the built-in features a user may
 * route, with their names and descriptions in two languages. feature_id and feature_from_id search
 * one table in both directions. routed_feature compares ids through feature_id, so it depends on
 * that table holding every routed feature.
 */
#include "llm/features.hpp"

#include <array>
#include <utility>

namespace quorvell::engine::llm {

namespace {

// One entry per enumerator; a Feature left out here would read as "internal" and its id would not
// map back.
constexpr std::array<std::pair<Feature, std::string_view>, 12> kIds = {{
    {Feature::chat, "chat"},
    {Feature::chat_compact, "chat_compact"},
    {Feature::inbox_triage, "inbox_triage"},
    {Feature::clipper_summary, "clipper_summary"},
    {Feature::invest_analysis, "invest_analysis"},
    {Feature::study_quiz, "study_quiz"},
    {Feature::study_tutor, "study_tutor"},
    {Feature::study_vision, "study_vision"},
    {Feature::software_guide, "software_guide"},
    {Feature::toolbox_translate, "toolbox_translate"},
    {Feature::connectivity_test, "connectivity_test"},
    {Feature::internal, "internal"},
}};

}  // namespace

std::string_view feature_id(Feature feature) {
  for (const auto& [f, id] : kIds) {
    if (f == feature) return id;
  }
  // Any value not in kIds, such as one cast from an integer, reads as internal.
  return "internal";
}

std::optional<Feature> feature_from_id(std::string_view id) {
  for (const auto& [f, known] : kIds) {
    if (known == id) return f;
  }
  return std::nullopt;
}

// Compares the raw id, so any unknown id counts as internal AI.
bool is_chat_feature(std::string_view id) { return id == "chat" || id == "chat_compact"; }

const std::vector<RoutedFeature>& routed_features() {
  // Built once on first call; being static, the references and pointers handed out stay valid.
  // chat, chat_compact, connectivity_test and internal are not listed, so they cannot be routed.
  static const std::vector<RoutedFeature> features = {
      {Feature::inbox_triage, "收件箱 AI 分诊", "Inbox AI Triage",
       "为收件箱与微信消息判断类型、写摘要并建议去向。",
       "Sorts inbox and WeChat captures, summarises them and suggests where they go."},
      {Feature::clipper_summary, "网页剪藏摘要", "Web Clipper Summary",
       "为剪藏到 Obsidian 的网页写出要点摘要。",
       "Writes the key points of pages clipped into the notes vault."},
      {Feature::invest_analysis, "投研催化分析", "Investing Catalyst",
       "分析投研快讯与催化事件对关注标的的影响。",
       "Weighs news and catalysts against the assets on the watchlist."},
      {Feature::study_quiz, "K12 针对性出题", "K12 Quiz Gen",
       "按薄弱知识点生成针对性练习题。",
       "Generates practice questions aimed at weak topics."},
      {Feature::study_tutor, "K12 AI 讲题", "K12 AI Tutor",
       "逐步讲解错题并回答追问。",
       "Explains a mistaken question step by step and answers follow-ups."},
      {Feature::study_vision, "K12 视觉识题", "K12 Vision OCR",
       "从题目照片中识别题干与作答。",
       "Reads questions and answers from photos of a worksheet."},
      {Feature::software_guide, "软件安装文档", "Software Install Guide",
       "为软件库条目写出安装与配置步骤。",
       "Writes install and setup steps for entries of the software library."},
      {Feature::toolbox_translate, "工具箱 AI 翻译", "Toolbox Translate",
       "在工具箱中翻译文本。",
       "Translates text in the toolbox."},
  };
  return features;
}

// Linear search; nullptr for any id outside the routed list, chat included.
const RoutedFeature* routed_feature(std::string_view id) {
  for (const auto& feature : routed_features()) {
    if (feature_id(feature.feature) == id) return &feature;
  }
  return nullptr;
}

}  // namespace quorvell::engine::llm
