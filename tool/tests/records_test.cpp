/*
 * Checks to_json_line for the three output records and their failure builders. Members come out in
 * a fixed order, "error" appears only on failures, and any string that is not valid UTF-8 gives
 * kEncodeFailedLine instead of a record.
 */
#include "tool/cli/records.h"

#include <gtest/gtest.h>

namespace quorvell::tool {
namespace {

TEST(Records, EncodeMembersInOrderAndLeaveOutAMissingError) {
  OcrOutput ocr;
  ocr.ok = true;
  ocr.pages = {"第一页", ""};
  ocr.text = "[第1页]\n第一页 \"quoted\"";
  // page_count is encoded as set, apart from the size of pages: 30 here with two pages.
  ocr.page_count = 30;
  EXPECT_EQ(to_json_line(ocr),
            R"({"ok":true,"pages":["第一页",""],"text":"[第1页]\n第一页 \"quoted\"",)"
            R"("page_count":30})");

  RenderOutput render;
  render.ok = true;
  render.files = {"/tmp/out/page_001.jpg"};
  render.page_count = 3;
  EXPECT_EQ(to_json_line(render),
            R"({"ok":true,"files":["/tmp/out/page_001.jpg"],"page_count":3})");

  EXPECT_EQ(to_json_line(render_failure("Failed to open PDF")),
            R"({"ok":false,"files":[],"page_count":0,"error":"Failed to open PDF"})");
  EXPECT_EQ(to_json_line(ocr_failure(1, "boom")),
            R"({"ok":false,"pages":[],"text":"","page_count":1,"error":"boom"})");
  EXPECT_EQ(to_json_line(pdf_gen_failure("out/测验.pdf", "bad quiz")),
            R"({"ok":false,"path":"out/测验.pdf","page_count":0,"error":"bad quiz"})");
}

// "\xff\xfe" can never occur in UTF-8, and a lone "\xc3" is a two-byte sequence cut short.
TEST(Records, TextThatIsNotUtf8GivesTheFixedFallbackLine) {
  EXPECT_EQ(to_json_line(ocr_failure(0, "Unknown command: \xff\xfe")), kEncodeFailedLine);
  PdfGenOutput pdf;
  pdf.path = "broken-\xc3";
  EXPECT_EQ(to_json_line(pdf), kEncodeFailedLine);
}

}  // namespace
}  // namespace quorvell::tool
