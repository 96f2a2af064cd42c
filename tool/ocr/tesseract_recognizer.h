#pragma once

#include <tesseract/baseapi.h>

#include <memory>

#include "tool/ocr/text_recognizer.h"

namespace quorvell::tool {

// Tesseract's LSTM engine with Simplified Chinese, Traditional Chinese and English, in that order
// of preference, set up on the first recognition and reused for the rest of the run.
class TesseractRecognizer final : public TextRecognizer {
 public:
  TesseractRecognizer();
  ~TesseractRecognizer() override;
  TesseractRecognizer(const TesseractRecognizer&) = delete;
  TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

  // Fails when the language data cannot be loaded or recognition does not run.
  [[nodiscard]] std::expected<std::string, std::string> recognize_text(Pix& image) override;

 private:
  [[nodiscard]] std::expected<void, std::string> ensure_initialized();
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  bool initialized_ = false;
};

}  // namespace quorvell::tool
