// Writes the document the document-tool benchmarks read: N A4 pages of mixed Chinese and
// English text, as text or, with "scanned", as page images; and beside it the text of each page
// (pages separated by a form feed) against which recognition is scored.
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tool/testing/fixture_documents.h"

namespace {

constexpr std::array<const char*, 12> kChinese{
    "今天我们学习分数的加法和减法。", "请把课本翻到第三十二页。",
    "小明每天早上七点起床去上学。",   "这道题要先画图再列方程。",
    "春天来了，公园里的花都开了。",   "老师说明天要带尺子和铅笔。",
    "我们一起读一读这首古诗。",       "长方形的面积等于长乘以宽。",
    "周末的时候我喜欢去图书馆。",     "他把作业认真地检查了一遍。",
    "请用自己的话回答下面的问题。",   "这个实验需要两个小时完成。",
};
constexpr std::array<const char*, 12> kEnglish{
    "The students read a short story every morning.",
    "Write the answer in the box below the question.",
    "A triangle has three sides and three angles.",
    "Please check your spelling before you hand it in.",
    "The library opens at nine and closes at five.",
    "Water boils at one hundred degrees Celsius.",
    "She drew a map of the school and the park.",
    "Each group will present its project on Friday.",
    "Add the two numbers and divide the sum by two.",
    "The weather report says it will rain tomorrow.",
    "Bring a ruler, a pencil and an eraser to class.",
    "Read the paragraph again and underline the verbs.",
};

std::string page_text(int page) {
  std::string text;
  for (int line = 0; line < 14; ++line) {
    const auto i = static_cast<std::size_t>(page * 5 + line) % kChinese.size();
    text += std::string(kChinese[i]) + "\n" + kEnglish[(i + 7) % kEnglish.size()] + "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool scanned = argc == 5 && std::string(argv[4]) == "scanned";
  if (argc != 4 && !scanned) {
    std::cerr << "usage: " << argv[0] << " <out.pdf> <out.txt> <pages> [scanned]\n";
    return 2;
  }
  const int pages = std::atoi(argv[3]);
  std::vector<quorvell::tool::testing::FixturePage> spec;
  std::ofstream truth(argv[2], std::ios::binary);
  for (int page = 0; page < pages; ++page) {
    spec.push_back({.text = page_text(page), .scanned = scanned});
    truth << (page ? "\f" : "") << page_text(page);
  }
  return quorvell::tool::testing::write_text_pdf(argv[1], spec, 14) && truth ? 0 : 1;
}
