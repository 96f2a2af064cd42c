#pragma once

#include <leptonica/allheaders.h>

#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace quorvell::tool {

// Turns one bitmap into text: its lines in reading order, one per line of the result.
class TextRecognizer {
 public:
  virtual ~TextRecognizer() = default;

  // The recognised text (empty when the image holds none), or the recogniser's failure message.
  [[nodiscard]] virtual std::expected<std::string, std::string> recognize_text(Pix& image) = 0;
};

// Makes a recogniser for one worker thread; called from several threads at once.
using RecognizerFactory = std::function<std::unique_ptr<TextRecognizer>()>;

}  // namespace quorvell::tool
