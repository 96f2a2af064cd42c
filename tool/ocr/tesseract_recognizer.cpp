#include "tool/ocr/tesseract_recognizer.h"

#include <omp.h>
#include <tesseract/resultiterator.h>

#include <mutex>
#include <vector>

#include "tool/ocr/recognized_lines.h"

namespace quorvell::tool {
namespace {

constexpr const char* kLanguages = "chi_sim+chi_tra+eng";

struct TextDeleter {
  void operator()(char* text) const { delete[] text; }
};

// Tesseract's OpenMP threads fight each other on small machines (a page takes ten times longer,
// mostly in system time), and OMP_THREAD_LIMIT set from inside the process comes too late. No
// active parallel levels runs every region on its calling thread without asking the system
// anything; dynamic adjustment would still read the load average at each of the many regions.
// Pages are recognised in parallel by our own workers instead. The setting belongs to the
// calling thread (a thread that OpenMP did not start begins with the defaults), so it is made
// on every thread that recognises, before each page.
void keep_openmp_on_this_thread() {
  omp_set_max_active_levels(0);
}

// Tesseract's debug file is a global of the library rather than a setting of one recogniser,
// and several recognisers start at once on their own threads: it is set once for all.
void send_debug_output_nowhere(tesseract::TessBaseAPI& api) {
  static std::once_flag once;
  std::call_once(once, [&api] { api.SetVariable("debug_file", "/dev/null"); });
}

}  // namespace

TesseractRecognizer::TesseractRecognizer() : api_(std::make_unique<tesseract::TessBaseAPI>()) {}

TesseractRecognizer::~TesseractRecognizer() {
  api_->End();
}

std::expected<void, std::string> TesseractRecognizer::ensure_initialized() {
  if (initialized_) return {};
  send_debug_output_nowhere(*api_);
  if (api_->Init(nullptr, kLanguages, tesseract::OEM_LSTM_ONLY) != 0) {
    return std::unexpected(std::string("Text recognition is unavailable: the language data ") +
                           kLanguages + " could not be loaded");
  }
  // Chinese is written without spaces: keep only the spaces that are really on the page.
  api_->SetVariable("preserve_interword_spaces", "1");
  api_->SetPageSegMode(tesseract::PSM_AUTO);
  initialized_ = true;
  return {};
}

std::expected<std::string, std::string> TesseractRecognizer::recognize_text(Pix& image) {
  keep_openmp_on_this_thread();
  if (auto ready = ensure_initialized(); !ready) return std::unexpected(ready.error());
  api_->SetImage(&image);
  if (api_->Recognize(nullptr) != 0) {
    api_->Clear();
    return std::unexpected(std::string("Text recognition failed"));
  }
  std::vector<std::string> lines;
  if (const std::unique_ptr<tesseract::ResultIterator> it(api_->GetIterator()); it) {
    do {
      const std::unique_ptr<char, TextDeleter> line(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
      if (line) lines.emplace_back(line.get());
    } while (it->Next(tesseract::RIL_TEXTLINE));
  }
  // Frees the page's recognition results so memory does not grow from page to page.
  api_->Clear();
  return join_recognized_lines(lines);
}

}  // namespace quorvell::tool
