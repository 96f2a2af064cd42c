/*
 * Reads the YAML block between a note's opening "---" line and the next "---" line with libyaml's
 * event parser, and folds the events into a flat JSON object. Scalars at mapping depth one
 * alternate as key, then value; a sequence gathers the scalars that follow it into an array, which
 * is stored under the pending key when the sequence ends. The unique_ptr deleter releases the
 * parser on every return, parse failures included.
 */
#include "yaml_front_matter.hpp"

#include <yaml.h>

#include <memory>
#include <vector>

namespace quorvell::engine::testing {

namespace {

nlohmann::json scalar_value(const yaml_event_t& event) {
  std::string text(reinterpret_cast<const char*>(event.data.scalar.value),
                   event.data.scalar.length);
  // Only an unquoted null or ~ becomes JSON null; a quoted "null" has plain_implicit unset and
  // stays text.
  if (event.data.scalar.plain_implicit && (text == "null" || text == "~")) return nullptr;
  return text;
}

}  // namespace

std::optional<nlohmann::json> parse_front_matter(const std::string& note) {
  if (!note.starts_with("---\n")) return std::nullopt;
  const auto end = note.find("\n---\n", 3);
  if (end == std::string::npos) return std::nullopt;
  // The slice keeps the newline before the closing "---": for "---\na: 1\n---\n", end is 8 and the
  // YAML is "a: 1\n".
  const std::string yaml = note.substr(4, end - 3);

  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  std::unique_ptr<yaml_parser_t, void (*)(yaml_parser_t*)> owner(&parser, yaml_parser_delete);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(yaml.data()),
                               yaml.size());

  nlohmann::json mapping = nlohmann::json::object();
  std::optional<std::string> key;
  std::optional<nlohmann::json> list;
  int depth = 0;
  for (;;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) return std::nullopt;
    const auto type = event.type;
    if (type == YAML_MAPPING_START_EVENT) ++depth;
    if (type == YAML_SEQUENCE_START_EVENT) list = nlohmann::json::array();
    if (type == YAML_SEQUENCE_END_EVENT && key) {
      mapping[*key] = *list;
      list.reset();
      key.reset();
    }
    if (type == YAML_SCALAR_EVENT && depth == 1) {
      if (list) {
        list->push_back(scalar_value(event));
      } else if (!key) {
        key = std::string(reinterpret_cast<const char*>(event.data.scalar.value),
                          event.data.scalar.length);
      } else {
        mapping[*key] = scalar_value(event);
        key.reset();
      }
    }
    yaml_event_delete(&event);
    if (type == YAML_STREAM_END_EVENT) break;
  }
  return mapping;
}

}  // namespace quorvell::engine::testing
