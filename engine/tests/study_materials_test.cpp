// The materials library over loopback: fast index, parsing per kind, uploads and removal.
#include <gtest/gtest.h>

#include <fstream>

#include "study_fixtures.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using boost::beast::http::verb;
using nlohmann::json;

// A stand-in for the document tool: recognises every file as "OCR <name>" and notes each run.
std::string recognising_tool(const fs::path& log) {
  // The script logs its mode and path arguments, then prints a success reply whose text is a
  // first-page label plus "OCR " and the file's base name. The doubled backslashes leave a JSON \n
  // escape in the output, so the parsed text holds a real newline, as in "[第1页]\nOCR scan.pdf".
  return "echo \"$1 $2\" >> " + log.string() + "\nprintf '{\"ok\":true,\"text\":\"[第1页]\\\\nOCR %s\",\"page_count\":1}\\n' \"$(basename \"$2\")\"";
}

// Each test gets its own temporary tool folder and a freshly started engine whose document tool is
// an editable shell script. Members must stay declared in their current order, because the
// constructor initialises tool_ from tools_ and starts the engine from both.
class StudyMaterialsTest : public ::testing::Test {
 protected:
  // folder_ can only be set once the engine runs, since it hangs off the engine's home folder.
  StudyMaterialsTest() : tools_(), tool_(tools_.path() / "quorvell-ocr"), engine_(start()) {
    folder_ = engine_->engine_home() / "study_materials";
  }

  std::unique_ptr<RunningEngine> start() {
    // The script is written before the engine starts, so QUORVELL_DOCUMENT_TOOL names an existing
    // executable from the first request. HOME is pointed into the same temporary folder.
    use_tool(recognising_tool(tools_.path() / "runs.log"));
    return std::make_unique<RunningEngine>(fs::path(), EngineEnvironment{{"QUORVELL_DOCUMENT_TOOL", tool_.string()},
                                                                         {"HOME", tools_.path().string()}});
  }
  void use_tool(const std::string& body) {
    // Rewrites the script in place. Tests call this mid-test and expect the next parse to run the
    // new body, and owner_all on the following line makes the file executable.
    std::ofstream(tool_) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(tool_, fs::perms::owner_all);
  }
  [[nodiscard]] std::string tool_runs() const {
    std::ifstream in(tools_.path() / "runs.log");
    // If the tool never ran, the log file is missing, the stream fails and the result is an empty
    // string, which is what the no-run check compares against.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  json call(verb method, const std::string& target, const json& body = nullptr, unsigned expected = 200) {
    // A null body sends an empty request body. A wrong status records a non-fatal failure showing
    // the target and reply, and an empty reply such as a 204 comes back as null JSON.
    auto result = engine_->call(method, target, body.is_null() ? "" : body.dump(), {{"Content-Type", "application/json"}});
    EXPECT_EQ(result.status, expected) << target << " " << result.body;
    return result.body.empty() ? json() : result.json();
  }
  // index_only with parse_limit=0 asks for an index pass without parsing. The reply holds scanned,
  // added, updated, removed and pending_count.
  json scan() { return call(verb::post, "/api/v1/study/materials/scan?index_only=true&parse_limit=0"); }
  json materials() { return call(verb::get, "/api/v1/study/materials"); }
  json by_path(const std::string& rel_path) {
    // Fetches the full list on every lookup; a missing path records a failure and returns null
    // JSON.
    for (const auto& material : materials()) {
      if (material["rel_path"] == rel_path) return material;
    }
    ADD_FAILURE() << "no material " << rel_path;
    return {};
  }
  json parse(const std::string& rel_path) {
    return call(verb::post, "/api/v1/study/materials/" + by_path(rel_path)["id"].get<std::string>() + "/parse");
  }
  // Builds the multipart body by hand: a file part, then a subject part, with CRLF separators and
  // a closing boundary ending in "--". The raw result is returned because many callers expect a
  // refusal rather than 200.
  HttpResult upload(const std::string& filename, const std::string& bytes, const std::string& subject = "数学") {
    const std::string boundary = "----WebKitFormBoundaryQv";
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
                             "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"subject\"\r\n\r\n" + subject + "\r\n--" + boundary + "--\r\n";
    return engine_->call(verb::post, "/api/v1/study/materials/upload", body,
                         {{"Content-Type", "multipart/form-data; boundary=" + boundary}, {"Accept-Language", "en"}});
  }

  TempDir tools_;
  fs::path tool_;
  std::unique_ptr<RunningEngine> engine_;
  fs::path folder_;
};

// Only three of the written files count: the nested practice sheet, the poem and the top-level
// PDF. Hidden names, "~$" lock files, the .exe, the file nine folders down and both symlinks,
// including the one reaching the outside folder, are all left out.
TEST_F(StudyMaterialsTest, FastIndexFollowsTheFolderAndRemovalSticks) {
  TempDir outside;
  write_bytes(outside.path() / "secret.txt", "outside");
  write_bytes(folder_ / "数学" / "分数" / "单元" / "练习一.txt", "1. 1/2 + 1/4 = ?");
  write_bytes(folder_ / "语文" / "古诗.md", "# 静夜思");
  write_bytes(folder_ / "顶层.PDF", pdf_with_pages({"Top"}));
  write_bytes(folder_ / "数学" / ".hidden.txt", "x");
  write_bytes(folder_ / "数学" / "~$lock.docx", "x");
  write_bytes(folder_ / "数学" / "tool.exe", "x");
  write_bytes(folder_ / "a" / "b" / "c" / "d" / "e" / "f" / "g" / "h" / "i" / "too-deep.txt", "x");
  fs::create_symlink(outside.path() / "secret.txt", folder_ / "数学" / "link.txt");
  fs::create_symlink(outside.path(), folder_ / "linked-folder");

  json counts = scan();
  EXPECT_EQ(counts, json({{"scanned", 3}, {"added", 3}, {"updated", 0}, {"removed", 0}, {"pending_count", 3}}));
  // The first folder becomes the subject, the folders between it and the file become topics, and
  // the name without its extension becomes the title.
  const json practice = by_path("数学/分数/单元/练习一.txt");
  EXPECT_EQ(practice["subject"], "数学");
  EXPECT_EQ(practice["topics"], json({"分数", "单元"}));
  EXPECT_EQ(practice["title"], "练习一");
  EXPECT_EQ(practice["parse_status"], "pending");
  // A file directly in the root has no subject folder and falls back to 未分类. Its extension is
  // reported in lower case.
  EXPECT_EQ(by_path("顶层.PDF")["subject"], "未分类");
  EXPECT_EQ(by_path("顶层.PDF")["file_ext"], ".pdf");

  // Parsing first gives the practice sheet some text, so the rewrite below shows whether a changed
  // file loses it.
  parse("数学/分数/单元/练习一.txt");
  write_bytes(folder_ / "数学" / "分数" / "单元" / "练习一.txt", "1. 1/3 + 1/3 = ?  (changed)");
  call(verb::delete_, "/api/v1/study/materials/" + by_path("语文/古诗.md")["id"].get<std::string>() + "?delete_file=false",
       nullptr, 204);
  EXPECT_TRUE(fs::exists(folder_ / "语文" / "古诗.md")) << "removing from the index keeps the file";
  fs::remove(folder_ / "顶层.PDF");
  // Expected: scanned 1, because only the practice sheet remains listed. The poem was removed from
  // the index and is not re-added even though its file is still there. updated is 1 for the
  // rewritten sheet, removed 1 for the deleted PDF, and pending 1 since the changed sheet returns
  // to pending.
  counts = scan();
  EXPECT_EQ(counts, json({{"scanned", 1}, {"added", 0}, {"updated", 1}, {"removed", 1}, {"pending_count", 1}}));
  const json changed = call(verb::get, "/api/v1/study/materials/" + by_path("数学/分数/单元/练习一.txt")["id"].get<std::string>());
  EXPECT_EQ(changed["parse_status"], "pending");
  EXPECT_EQ(changed["extracted_text"], "") << "a changed file drops its old text";
  EXPECT_EQ(materials().size(), 1u) << "the removed file stays out of the index";
}

// The tool script is swapped for one that logs and then fails, so any kind handed to it would show
// up in the log and as an error.
TEST_F(StudyMaterialsTest, ParsesEachKindWithItsReader) {
  // A tool that fails proves which kinds never run it.
  use_tool("echo \"$1 $2\" >> " + (tools_.path() / "runs.log").string() + "\necho '{\"ok\":false,\"error\":\"tool must not run\"}'");
  std::string gb18030 = "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xFD\xD1\xA7";  // 你好，数学
  // The leading UTF-8 byte order mark is expected to be stripped from the extracted text.
  write_bytes(folder_ / "数学" / "utf8.txt", "\xEF\xBB\xBF第一题：3 + 4 = ?");
  write_bytes(folder_ / "数学" / "gbk.txt", gb18030);
  write_bytes(folder_ / "数学" / "note.md", "# <script>alert(1)</script> **粗体**");
  write_bytes(folder_ / "数学" / "gbk.rtf",
              "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 \\'cb\\'ce\\'cc\\'e5;}}{\\*\\generator x;}\\f0 \\'c4\\'e3\\'ba\\'c3\\par "
              "\\uc1\\u25968?\\u23398? A\\tab B}");
  write_docx(folder_ / "数学" / "sheet.docx", {"一、选择题", "1. 2 + 2 = ?  A. 3  B. 4"});
  write_bytes(folder_ / "数学" / "text.pdf", pdf_with_pages({"Fractions page one", "Page two"}));
  // Both broken files carry a valid-looking header but no usable body. Each must end as an error
  // with empty text and a non-empty parse_error.
  write_bytes(folder_ / "数学" / "broken.pdf", "%PDF-1.4\nthis is not a pdf");
  write_bytes(folder_ / "数学" / "broken.docx", "PK\x03\x04 not really a zip");
  scan();
  struct Case {
    std::string rel_path;
    std::string status;
    std::string text;
  };
  const std::vector<Case> cases{
      {"数学/utf8.txt", "ok", "第一题：3 + 4 = ?"},
      {"数学/gbk.txt", "ok", "你好，数学"},
      {"数学/note.md", "ok", "# <script>alert(1)</script> **粗体**"},
      {"数学/gbk.rtf", "ok", "你好\n数学 A\tB"},
      {"数学/sheet.docx", "ok", "一、选择题\n1. 2 + 2 = ?  A. 3  B. 4\n"},
      {"数学/text.pdf", "ok", "[第1页]\nFractions page one\n[第2页]\nPage two"},
      {"数学/broken.pdf", "error", ""},
      {"数学/broken.docx", "error", ""},
  };
  // Successful cases must report a positive text_length. The expected docx text ends each
  // paragraph with a newline, and PDF text is labelled page by page.
  for (const auto& c : cases) {
    const json parsed = parse(c.rel_path);
    EXPECT_EQ(parsed["parse_status"], c.status) << c.rel_path << ": " << parsed.dump();
    EXPECT_EQ(parsed["extracted_text"], c.text) << c.rel_path;
    if (c.status == "error") {
      EXPECT_FALSE(parsed["parse_error"].get<std::string>().empty()) << c.rel_path;
    } else {
      EXPECT_GT(parsed["text_length"].get<int>(), 0) << c.rel_path;
    }
  }
  // The text PDF is read without the tool: two pages, text_source poppler, and an empty run log.
  EXPECT_EQ(by_path("数学/text.pdf")["page_count"], 2);
  EXPECT_EQ(by_path("数学/text.pdf")["text_source"], "poppler");
  EXPECT_EQ(tool_runs(), "") << "no document needed the tool";

  // The Markdown preview must show the raw source escaped, keep the literal **粗体** rather than
  // rendering it, contain no live script tag, and carry a default-src 'none' policy.
  const std::string html = call(verb::get, "/api/v1/study/materials/" + by_path("数学/note.md")["id"].get<std::string>() +
                                               "/preview-html")["html"];
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; **粗体**"), std::string::npos) << html;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("default-src 'none'"), std::string::npos);
}

// A PDF whose pages have no text layer and a PNG both go to the tool. The stored page_count is 2,
// the PDF's own, even though the tool reports 1, while the text is the tool's.
TEST_F(StudyMaterialsTest, ScansAndImagesGoToTheToolAndItsFailuresAreKept) {
  write_bytes(folder_ / "数学" / "scan.pdf", pdf_with_pages({"", ""}));
  write_bytes(folder_ / "数学" / "photo.png", png_bytes());
  scan();
  const json scanned = parse("数学/scan.pdf");
  EXPECT_EQ(scanned["parse_status"], "ok");
  EXPECT_EQ(scanned["extracted_text"], "[第1页]\nOCR scan.pdf");
  EXPECT_EQ(scanned["text_source"], "quorvell-ocr");
  EXPECT_EQ(scanned["page_count"], 2);
  // The log line starts with the tool's first argument, "ocr", followed by the full path.
  EXPECT_NE(tool_runs().find("ocr " + (folder_ / "数学" / "scan.pdf").string()), std::string::npos) << tool_runs();

  // A successful reply with whitespace-only text yields empty_scanned, not ok. The failing reply
  // below keeps the tool's own message as parse_error.
  use_tool("echo '{\"ok\":true,\"text\":\"  \",\"page_count\":1}'");
  EXPECT_EQ(parse("数学/photo.png")["parse_status"], "empty_scanned");
  use_tool("echo '{\"ok\":false,\"error\":\"无法读取图片\"}'");
  const json failed = parse("数学/photo.png");
  EXPECT_EQ(failed["parse_status"], "error");
  EXPECT_EQ(failed["parse_error"], "无法读取图片");
}

TEST_F(StudyMaterialsTest, BatchesTakePendingMaterialsUntilNoneRemain) {
  // Five files go under 数学 and two under 语文, all pending after the scan.
  for (int i = 1; i <= 7; ++i) write_bytes(folder_ / (i <= 5 ? "数学" : "语文") / (std::to_string(i) + ".txt"), "题目 " + std::to_string(i));
  EXPECT_EQ(scan()["pending_count"], 7);
  const std::string profile = call(verb::get, "/api/v1/study/profiles")[0]["id"];
  // With subject 数学 and limit 3, three files are parsed. remaining_pending counts only the two 数学
  // files left, not the four pending overall.
  json counts = call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", profile}, {"subject", "数学"}, {"limit", 3}});
  EXPECT_EQ(counts, json({{"processed", 3}, {"succeeded", 3}, {"empty_scanned", 0}, {"failed", 0}, {"remaining_pending", 2}}));
  // Without a subject the count covers everything: 7 minus the 6 parsed leaves 1.
  counts = call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", profile}, {"limit", 3}});
  EXPECT_EQ(counts["processed"], 3);
  EXPECT_EQ(counts["remaining_pending"], 1);
  const std::string first = by_path("数学/1.txt")["id"];
  // force with an explicit id parses an already parsed material again.
  counts = call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", profile}, {"material_ids", {first}}, {"force", true}});
  EXPECT_EQ(counts["processed"], 1) << "chosen materials are parsed again even when parsed";
  const std::string other = call(verb::post, "/api/v1/study/profiles",
                                 {{"name", "乐乐"}, {"stage", "primary"}, {"grade", "小学一年级"}, {"subjects", {"数学"}}}, 201)["id"];
  // The same id asked for on behalf of a newly created profile gives 404. A zero limit and a
  // non-array material_ids each give 400.
  call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", other}, {"material_ids", {first}}}, 404);
  call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", profile}, {"limit", 0}}, 400);
  call(verb::post, "/api/v1/study/materials/parse-batch", {{"profile_id", profile}, {"material_ids", "x"}}, 400);
}

TEST_F(StudyMaterialsTest, UploadsAreCheckedStoredBesideOthersAndParsed) {
  struct Refused {
    std::string what;
    std::string filename;
    std::string bytes;
    std::string subject;
    unsigned status;
  };
  // Refusals: an empty file gives 400, an unknown extension 415, and bytes whose kind contradicts
  // the extension 415. A subject with a slash or a leading dot gives 400.
  const std::vector<Refused> refused{
      {"empty file", "a.txt", "", "数学", 400},
      {"unknown extension", "tool.exe", "MZ", "数学", 415},
      {"PDF bytes named as an image", "photo.png", pdf_with_pages({"x"}), "数学", 415},
      {"image bytes named as a PDF", "sheet.pdf", png_bytes(), "数学", 415},
      {"subject with a slash", "a.txt", "text", "../etc", 400},
      {"hidden subject", "a.txt", "text", ".git", 400},
  };
  for (const auto& r : refused) {
    const auto result = upload(r.filename, r.bytes, r.subject);
    EXPECT_EQ(result.status, r.status) << r.what << ": " << result.body;
  }
  // The body holds only a subject part. Sent with its own boundary it lacks a file part, and with
  // boundary y no part is found at all; both give 400.
  const std::string boundary_body = "--x\r\nContent-Disposition: form-data; name=\"subject\"\r\n\r\n数学\r\n--x--\r\n";
  EXPECT_EQ(engine_->call(verb::post, "/api/v1/study/materials/upload", boundary_body,
                          {{"Content-Type", "multipart/form-data; boundary=x"}}).status, 400u) << "no file part";
  EXPECT_EQ(engine_->call(verb::post, "/api/v1/study/materials/upload", boundary_body,
                          {{"Content-Type", "multipart/form-data; boundary=y"}}).status, 400u) << "wrong boundary";

  // The Windows-style name loses its folder part and leading "..", %22 becomes a quote and the
  // encoded CR LF is dropped, giving 数学/"quiz.txt. The upload is parsed at once.
  auto first = upload("C:\\Users\\kid\\..%22quiz%0D%0A.txt", "1. 5 × 6 = ?");
  ASSERT_EQ(first.status, 201u) << first.body;
  EXPECT_EQ(first.json()["rel_path"], "数学/\"quiz.txt");
  EXPECT_EQ(first.json()["parse_status"], "ok");
  EXPECT_EQ(first.json()["extracted_text"], "1. 5 × 6 = ?");
  // A second upload under the same name gets " (2)" before the extension rather than overwriting
  // the first.
  auto second = upload("%22quiz.txt", "another");
  ASSERT_EQ(second.status, 201u) << second.body;
  EXPECT_EQ(second.json()["rel_path"], "数学/\"quiz (2).txt");
  // Unlike the PNG-versus-PDF mismatch above, PNG bytes under a .jpg name are accepted, stored
  // under a new 英语 folder and read by the tool.
  auto photo = upload("photo.jpg", png_bytes(), "英语");
  ASSERT_EQ(photo.status, 201u) << "an image of another image kind is taken: " << photo.body;
  EXPECT_EQ(photo.json()["extracted_text"], "[第1页]\nOCR photo.jpg");
  // No file ending in ".part" may remain anywhere in the folder once the uploads finish.
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
    EXPECT_FALSE(entry.path().filename().string().ends_with(".part")) << entry.path();
  }
  EXPECT_EQ(scan()["added"], 0) << "uploads are already in the index";
}

}  // namespace
}  // namespace quorvell::engine::testing
