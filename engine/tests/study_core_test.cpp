// What the study section stands on: the multipart reader and the document tool's launcher.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "api/multipart_form.hpp"
#include "process/document_tool.hpp"
#include "process/tool_slots.hpp"
#include "test_support.hpp"

namespace quorvell::engine::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The declared boundary is the delimiter line without its two leading dashes, so every delimiter
// below has two more dashes than this value.
constexpr std::string_view kType = "multipart/form-data; boundary=----WebKitFormBoundaryA1";

// One file part as a browser lays it out: delimiter, disposition with name and filename, content
// type, blank line, then the content and the CRLF that comes before the next delimiter.
std::string file_part(const std::string& name, const std::string& filename, const std::string& content) {
  return "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" + filename +
         "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
}
std::string text_part(const std::string& name, const std::string& value) {
  return "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}
const std::string kEnd = "------WebKitFormBoundaryA1--\r\n";

TEST(MultipartForm, ReadsFieldsAndFilesAsBrowsersSendThem) {
  // The explicit length 35 keeps the embedded null and the bytes after it. The content also holds
  // a CRLF followed by dashes, which must not be taken for a boundary.
  const std::string content("line one\r\n--not a boundary\r\n\0binary", 35);
  // The filename carries percent escapes the way browsers send quote, CR and LF.
  const std::string body = file_part("file", "a%22b%0D%0Ac%25.pdf", content) + text_part("subject", "数学") + kEnd;
  auto parts = parse_multipart_form(kType, body);
  ASSERT_TRUE(parts) << parts.error();
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].name, "file");
  EXPECT_EQ((*parts)[0].filename, "a\"b\r\nc%25.pdf") << "only the quote and the line breaks are decoded";
  EXPECT_EQ((*parts)[0].content_type, "application/octet-stream");
  EXPECT_EQ((*parts)[0].content, content);
  EXPECT_EQ((*parts)[1].name, "subject");
  EXPECT_FALSE((*parts)[1].filename);
  EXPECT_EQ((*parts)[1].content, "数学");

  // The media type and header names match case-insensitively, a quoted boundary may contain a
  // space, and an unquoted field name is accepted.
  auto quoted = parse_multipart_form("Multipart/Form-Data; boundary=\"b 1\"",
                                     "--b 1\r\ncontent-disposition: form-data; name=x\r\n\r\n\r\n--b 1--");
  ASSERT_TRUE(quoted) << quoted.error();
  EXPECT_EQ((*quoted)[0].content, "") << "an empty value, and no line break after the end";
}

TEST(MultipartForm, RefusesMalformedBodies) {
  const std::string good = text_part("subject", "数学");
  struct Case {
    std::string what;
    std::string content_type;
    std::string body;
    std::string error;
  };
  // Each case must fail with a message containing the given fragment. A boundary longer than 70
  // characters, or with a character outside the allowed set, is malformed. The body must open with
  // the delimiter and end with the closing one, with nothing after it. Each part needs headers
  // ending in a blank line, a form-data disposition with a name, and no folded lines.
  const std::vector<Case> cases{
      {"json type", "application/json", good + kEnd, "not multipart/form-data"},
      {"no boundary", "multipart/form-data", good + kEnd, "boundary is missing"},
      {"boundary too long", "multipart/form-data; boundary=" + std::string(71, 'b'), good + kEnd, "malformed"},
      {"boundary with a bad character", "multipart/form-data; boundary=a<b", good + kEnd, "malformed"},
      {"another boundary", "multipart/form-data; boundary=other", good + kEnd, "does not start"},
      {"preamble", std::string(kType), "hello\r\n" + good + kEnd, "does not start"},
      {"no closing boundary", std::string(kType), good, "closing boundary"},
      {"cut inside a part", std::string(kType), good.substr(0, good.size() - 5), "closing boundary"},
      {"epilogue", std::string(kType), good + kEnd + "more", "follows the closing"},
      {"headers never end", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data; name=\"a\"", "do not end"},
      {"no disposition", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Type: text/plain\r\n\r\nx\r\n" + kEnd, "no Content-Disposition"},
      {"not form-data", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n" + kEnd, "not form-data"},
      {"no field name", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data; filename=\"a\"\r\n\r\nx\r\n" + kEnd, "no field name"},
      {"unclosed quote", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data; name=\"a\r\n\r\nx\r\n" + kEnd, "not closed"},
      {"folded header", std::string(kType), "------WebKitFormBoundaryA1\r\nContent-Disposition: form-data;\r\n name=\"a\"\r\n\r\nx\r\n" + kEnd, "malformed header"},
      {"boundary glued to text", std::string(kType), "------WebKitFormBoundaryA1x\r\n", "line break"},
      {"no fields", std::string(kType), kEnd, "no fields"},
  };
  for (const auto& c : cases) {
    auto parts = parse_multipart_form(c.content_type, c.body);
    ASSERT_FALSE(parts) << c.what;
    EXPECT_NE(parts.error().find(c.error), std::string::npos) << c.what << ": " << parts.error();
  }
}

TEST(ToolSlots, QueuesUpToItsLimitAndTurnsAwayTheRest) {
  // The test shows that one holder and two waiters fit, and a fourth caller is turned away.
  ToolSlots slots(1, 2);
  // The handle keeps the slot until it is reset; an empty handle means the caller was refused.
  auto held = slots.acquire();
  ASSERT_TRUE(held);
  std::atomic<int> served{0};
  std::vector<std::jthread> waiters;
  for (int i = 0; i < 2; ++i) {
    waiters.emplace_back([&] {
      if (slots.acquire()) ++served;
    });
  }
  while (slots.waiting() < 2) std::this_thread::sleep_for(1ms);
  // Only once both threads count as waiting is the queue known to be full, so this call is refused
  // rather than queued.
  EXPECT_FALSE(slots.acquire()) << "a third caller finds the queue full";
  // Releasing the slot lets the waiters through one at a time, each letting go as its temporary
  // handle is destroyed; clearing the jthreads joins them before the count is read.
  held.reset();
  waiters.clear();
  EXPECT_EQ(served, 2);
  // A fresh acquire succeeds, so no slot was lost.
  EXPECT_TRUE(slots.acquire()) << "every slot came back";
}

// Stand-ins for the document tool: shell scripts the tests write.
class DocumentToolTest : public ::testing::Test {
 protected:
  // Writes an executable shell script into the temporary folder and returns its path; reusing a
  // name replaces the previous case's script.
  fs::path script(const std::string& name, const std::string& body) {
    const fs::path file = dir_.path() / name;
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
    return file;
  }
  // Tight limits keep failing cases fast: one second for each mode, with OCR getting half a second
  // more per page.
  DocumentTool tool(const fs::path& program, unsigned slots = 1) {
    ToolTimeLimits limits{.ocr_base = 1s, .ocr_per_page = 500ms, .render_pdf = 1s, .render_quiz_pdf = 1s, .antiword = 1s};
    // The queue limit is generous, so only the slot count limits how many runs overlap.
    return DocumentTool({.program = program, .slots = slots, .queue_limit = 16, .limits = limits});
  }
  // The input file is never created; the test scripts ignore it.
  [[nodiscard]] fs::path input() const { return dir_.path() / "in.png"; }

  TempDir dir_;
};

TEST_F(DocumentToolTest, ReadsTheOneJsonLineAndNamesEachWayOfFailing) {
  struct Case {
    std::string what;
    std::string body;
    std::string message;
  };
  // Each way of failing yields its own Chinese message. The tool's own error text is passed
  // through. The other cases are: no output at all, a line that is not a JSON object, an ok field
  // that is not a boolean, and death by a signal, reported with its number (SIGSEGV is 11).
  const std::vector<Case> cases{
      {"tool's own error", R"(echo '{"ok":false,"error":"无法打开文件"}')", "无法打开文件"},
      {"silent", "exit 0", "文档工具没有输出结果"},
      {"garbage", "echo 'Segmentation fault (core dumped)'", "文档工具的输出无法识别"},
      {"a JSON list", "echo '[1,2]'", "文档工具的输出无法识别"},
      {"ok of the wrong type", R"(echo '{"ok":"yes"}')", "未给出原因"},
      {"killed by a signal", "kill -SEGV $$", "被信号 11 终止"},
  };
  for (const auto& c : cases) {
    auto result = tool(script("tool", c.body)).ocr(input(), 1);
    ASSERT_FALSE(result) << c.what;
    // None of these failures is flagged as busy.
    EXPECT_FALSE(result.error().busy);
    EXPECT_NE(result.error().message.zh.find(c.message), std::string::npos) << c.what << ": " << result.error().message.zh;
  }
  // A success is the JSON object on the first output line; any later line is ignored.
  auto good = tool(script("tool", R"(echo '{"ok":true,"text":"你好","page_count":1}'; echo 'second line ignored')")).ocr(input(), 1);
  ASSERT_TRUE(good) << good.error().message.zh;
  EXPECT_EQ((*good)["text"], "你好");
}

TEST_F(DocumentToolTest, PassesAbsolutePathsAndASmallEnvironmentAtLowerPriority) {
  const fs::path log = dir_.path() / "args.log";
  // The script logs its arguments joined by |, its sorted environment, its own nice value read
  // from /proc, and whether standard input gave it a line, then reports success.
  auto result = tool(script("tool", "printf '%s|' \"$@\" > " + log.string() + "; env | sort >> " + log.string() +
                                        "; echo \"nice=$(cut -d' ' -f19 /proc/$$/stat)\" >> " + log.string() +
                                        "; read line && echo stdin-had-data >> " + log.string() + "; echo '{\"ok\":true}'"))
                    .render_pdf(input(), dir_.path() / "pages", 3);
  ASSERT_TRUE(result) << result.error().message.zh;
  std::ifstream in(log);
  const std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The mode comes first as a subcommand, then the absolute input and output paths, then the page
  // number as `--page 3`.
  EXPECT_NE(recorded.find("render-pdf|" + input().string() + "|" + (dir_.path() / "pages").string() + "|--page|3|"),
            std::string::npos)
      << recorded;
  EXPECT_EQ(recorded.find("QUORVELL_"), std::string::npos) << "the engine's settings stay with the engine";
  EXPECT_NE(recorded.find("LANG=C.UTF-8"), std::string::npos);
  // The tool runs five steps nicer than the test process, capped at 19, the largest nice value.
  const int expected_nice = std::min(19, ::getpriority(PRIO_PROCESS, 0) + 5);
  EXPECT_NE(recorded.find("nice=" + std::to_string(expected_nice)), std::string::npos) << recorded;
  EXPECT_EQ(recorded.find("stdin-had-data"), std::string::npos) << "standard input is the null device";

  // An input that is not an absolute path is refused, even one that looks like an option.
  auto relative = tool(script("tool", "echo '{\"ok\":true}'")).ocr("-rf", 1);
  ASSERT_FALSE(relative);
  EXPECT_NE(relative.error().message.en.find("absolute"), std::string::npos);
  // A missing program gives a start error naming the program's file name.
  auto missing = tool(dir_.path() / "no-such-tool").ocr(input(), 1);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.en.find("Could not start no-such-tool"), std::string::npos) << missing.error().message.en;
}

TEST_F(DocumentToolTest, AHungToolIsKilledWithItsChildrenAtItsLimit) {
  const fs::path pids = dir_.path() / "pids";
  const auto started = std::chrono::steady_clock::now();
  // The script starts a background sleep, writes its pid, then waits for it, so only a kill can
  // end the run before thirty seconds.
  auto result = tool(script("tool", "sleep 30 & echo $! > " + pids.string() + "; wait")).render_quiz_pdf(input(), dir_.path() / "out.pdf");
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message.zh.find("超过 1 秒未完成，已终止"), std::string::npos) << result.error().message.zh;
  // Well under the sleep's thirty seconds, so the one-second limit was enforced.
  EXPECT_LT(took, 5s);
  std::ifstream in(pids);
  pid_t grandchild = 0;
  in >> grandchild;
  ASSERT_GT(grandchild, 0);
  // The grandchild was in the tool's group; once killed its parent (the reaped script) is gone,
  // so init reaps it: it no longer exists, or is at most a zombie for a moment.
  for (int i = 0; i < 200 && ::kill(grandchild, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
  // If /proc still lists the process, the state after its name must be Z; a missing entry also
  // passes.
  std::ifstream status("/proc/" + std::to_string(grandchild) + "/stat");
  std::string line;
  if (std::getline(status, line)) {
    EXPECT_NE(line.find(") Z"), std::string::npos) << "the sleeping grandchild was killed";
  }
}

TEST_F(DocumentToolTest, NeverRunsMoreThanItsSlotsAtOnce) {
  const fs::path log = dir_.path() / "starts.log";
  // Each run notes its start and end; a run lasts long enough for the others to overlap it.
  const fs::path program =
      script("tool", "echo \"start $(date +%s%N)\" >> " + log.string() + "; sleep 0.3; echo \"end $(date +%s%N)\" >> " +
                         log.string() + "; echo '{\"ok\":true}'");
  // Two slots shared by five concurrent calls.
  auto shared = tool(program, 2);
  std::vector<std::jthread> runs;
  std::atomic<int> succeeded{0};
  for (int i = 0; i < 5; ++i) {
    runs.emplace_back([&] {
      if (shared.ocr(input(), 1)) ++succeeded;
    });
  }
  // Joins every thread. All five calls must succeed, since the queue limit of 16 leaves room for
  // the three that wait.
  runs.clear();
  EXPECT_EQ(succeeded, 5);
  std::ifstream in(log);
  std::vector<std::pair<long long, int>> moments;
  std::string kind;
  long long when = 0;
  while (in >> kind >> when) moments.emplace_back(when, kind == "start" ? 1 : -1);
  // Sorting by time and adding +1 per start and -1 per end gives the number running at each
  // moment. For example, two starts followed by one end give a running count of 1, 2, 1. The
  // maximum must be exactly two, which shows both the cap and that both slots really ran at once.
  std::ranges::sort(moments);
  int running = 0;
  int most = 0;
  for (const auto& [moment, change] : moments) most = std::max(most, running += change);
  // Five starts and five ends.
  EXPECT_EQ(moments.size(), 10u);
  EXPECT_EQ(most, 2);
}

}  // namespace
}  // namespace quorvell::engine::testing
