#pragma once

#include <string>
#include <string_view>

namespace quorvell::engine {

// Text from a page or a model as Markdown that shows exactly that text: every character that
// could start markup in Markdown or in the notes app (emphasis, links, embeds, raw HTML,
// entities, tables, highlights, comments, math, tags) is escaped with a backslash, line breaks
// become blanks, and a line start that would open a heading, list or quote is escaped too.
[[nodiscard]] std::string escaped_markdown_line(std::string_view text);

// An http or https address as a Markdown link destination in angle brackets, with blanks,
// brackets, backslashes and control characters percent-encoded; "" for any other address.
[[nodiscard]] std::string markdown_link_target(std::string_view url);

// A fence of backticks (at least three) longer than any run of backticks inside `code`, so a
// fenced block holds it whole.
[[nodiscard]] std::string code_fence(std::string_view code);

// A link written as plain text: "[label](<url>)", or the escaped label alone when the address is
// not http or https.
[[nodiscard]] std::string markdown_link(std::string_view escaped_label, std::string_view url);

}  // namespace quorvell::engine
