#include "vault/marked_block.hpp"

namespace quorvell::engine {

namespace {

std::string wrapped(std::string_view marker, const std::string& block) {
  std::string text(marker);
  text += "\n" + block;
  if (!block.empty() && block.back() != '\n') text += "\n";
  text += std::string(marker) + "\n";
  return text;
}

}  // namespace

std::string replace_marked_block(const std::string& note, std::string_view marker,
                                 const std::string& block) {
  const std::size_t open = note.find(marker);
  if (open == std::string::npos) {
    std::string text = note;
    if (!text.empty() && !text.ends_with("\n")) text += "\n";
    if (!text.empty() && !text.ends_with("\n\n")) text += "\n";
    return text + wrapped(marker, block);
  }
  // A lone marker is taken as the opening one; the user's text after it stays after the block.
  const std::size_t close = note.find(marker, open + marker.size());
  std::size_t resume = (close == std::string::npos ? open : close) + marker.size();
  if (resume < note.size() && note[resume] == '\n') ++resume;
  return note.substr(0, open) + wrapped(marker, block) + note.substr(resume);
}

}  // namespace quorvell::engine
