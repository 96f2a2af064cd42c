#pragma once

#include <string>

namespace quorvell::engine::study {

// A page that shows a document's text for the preview frame: every character escaped, one
// paragraph a line, a policy that forbids scripts, links, images and every other fetch.
[[nodiscard]] std::string preview_html(const std::string& title, const std::string& text);

}  // namespace quorvell::engine::study
