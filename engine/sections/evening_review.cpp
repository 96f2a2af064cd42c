/*
 * Turns the evening review's answers into stored Markdown and, optionally, a daily note.
 * save_evening_review validates the answers against review_fields and gathers each contributor's
 * review sections for the day. It renders them with review_markdown and upserts the result into
 * daily_reviews by date. Only after that does it write the note and link the note's id back to the
 * row. A failure before storing leaves stored false; a note failure after storing keeps stored
 * true.
 */
#include "sections/evening_review.hpp"

#include "api/collection.hpp"
#include "core/clock.hpp"
#include "vault/front_matter.hpp"
#include "vault/marked_block.hpp"

namespace quorvell::engine {

namespace {

// Length limits for each of the three short answers and for the free-form notes.
constexpr std::size_t kAnswer = 2000;
constexpr std::size_t kNotes = 20000;

// The two optional text fields default to "", which lets review_markdown omit them by comparing
// with "". write_to_obsidian defaults to true.
const std::vector<Field>& review_fields() {
  static const std::vector<Field> fields = {
      {.name = "biggest_win",
       .required = true,
       .nullable = false,
       .max_length = kAnswer,
       .trim = true},
      {.name = "key_lesson_or_blocker",
       .nullable = false,
       .default_value = "",
       .max_length = kAnswer,
       .trim = true},
      {.name = "tomorrow_top_priority",
       .required = true,
       .nullable = false,
       .max_length = kAnswer,
       .trim = true},
      {.name = "extra_notes",
       .nullable = false,
       .default_value = "",
       .max_length = kNotes,
       .trim = true},
      {.name = "write_to_obsidian",
       .type = FieldType::boolean,
       .nullable = false,
       .default_value = true},
  };
  return fields;
}

std::expected<void, std::string> store_review(Database& db, const std::string& date,
                                              const nlohmann::json& answers,
                                              const std::string& markdown) {
  const std::string now = now_iso();
  // On a second save for the same date, answers, markdown and updated_at are replaced, while
  // created_at and any obsidian_note_id already set are kept.
  auto stored = db.execute(
      "INSERT INTO daily_reviews (date, answers, markdown, created_at, updated_at) VALUES (?, ?, "
      "?, ?, ?) "
      "ON CONFLICT (date) DO UPDATE SET answers = excluded.answers, markdown = excluded.markdown, "
      "updated_at = excluded.updated_at",
      {date, answers.dump(), markdown, now, now});
  if (!stored) return std::unexpected(stored.error());
  return {};
}

// A new daily note: front matter and a title; the review block goes below.
std::string new_daily_note(const std::string& date) {
  // Worked example: for "2024-05-01" this gives daily front matter, then "\n# 2024-05-01\n".
  return front_matter({{"type", "daily"}, {"date", date}, {"tags", {"daily"}}}) + "\n# " + date +
         "\n";
}

std::expected<void, ApiError> write_note(Database& db, VaultWriter& vault, const std::string& date,
                                         const std::string& markdown) {
  auto where = vault.locate();
  if (!where) {
    // Without a vault the review lives in the brief alone; a vault that is set but unusable is
    // an error the user should see.
    if (means_no_vault(where.error())) return {};
    return std::unexpected(where.error());
  }
  NoteDraft draft{
      .folder = "Daily", .file_stem = date, .title = date, .doc_type = "daily", .tags = {"daily"}};
  // The callback receives the note's current text. An empty note starts from new_daily_note, and
  // only the marked block is swapped, so the user's other text survives.
  auto written = vault.replace(*where, draft, [&](const std::string& present) {
    return replace_marked_block(present.empty() ? new_daily_note(date) : present,
                                kEveningReviewMarker, markdown);
  });
  if (!written) return std::unexpected(written.error());
  // The link is set only after the note is written. If this update fails, the note exists but the
  // row does not point to it.
  auto linked = db.execute("UPDATE daily_reviews SET obsidian_note_id = ? WHERE date = ?",
                           {written->doc_id, date});
  if (!linked) return std::unexpected(internal_error(linked.error()));
  return {};
}

std::string answer_line(const std::string& label, const nlohmann::json& value) {
  // The value must be a JSON string; the validated text fields are.
  return "**" + label + "**: " + value.get<std::string>() + "\n";
}

}  // namespace

std::string review_markdown(const std::string& date, const nlohmann::json& answers,
                            const std::vector<ReviewSection>& sections, bool english) {
  std::string text =
      english ? "## Evening review " + date + "\n\n" : "## 晚间复盘 " + date + "\n\n";
  text += answer_line(english ? "Biggest win" : "今天最大的收获", answers["biggest_win"]);
  // The optional answer's line is left out entirely when it is empty.
  if (answers["key_lesson_or_blocker"] != "") {
    text += answer_line(english ? "Key lesson or blocker" : "关键教训或阻碍",
                        answers["key_lesson_or_blocker"]);
  }
  text += answer_line(english ? "Tomorrow's top priority" : "明天最重要的事",
                      answers["tomorrow_top_priority"]);
  // Appended piece by piece: GCC 12 misreads "\n" + text at -O3 as an overlapping copy.
  if (answers["extra_notes"] != "")
    text.append("\n").append(answers["extra_notes"].get<std::string>()).append("\n");
  for (const auto& section : sections) {
    text += "\n### " + section.heading + "\n\n";
    // A section with no lines still gets its heading and a placeholder line.
    if (section.lines.empty()) text += english ? "- (none)\n" : "- （无）\n";
    for (const auto& line : section.lines) text += "- " + line + "\n";
  }
  return text;
}

SavedReview save_evening_review(Database& db, const BriefContributors& contributors,
                                VaultWriter& vault, const BriefDay& day, const nlohmann::json& body,
                                bool english) {
  auto answers = validate_new_record(review_fields(), body);
  if (!answers) return {false, std::unexpected(answers.error())};
  std::vector<ReviewSection> sections;
  // Sections follow the contributors' order, and contributors without a review hook are skipped.
  // One failing hook aborts the save before anything is stored.
  for (const auto& contributor : contributors.all()) {
    if (!contributor.review) continue;
    auto lines = contributor.review(day, english);
    if (!lines) return {false, std::unexpected(internal_error(lines.error()))};
    sections.insert(sections.end(), lines->begin(), lines->end());
  }
  // The review's date is the local day of day.now, which also keys the database row and names the
  // note.
  const std::string date = local_date(day.now);
  const std::string markdown = review_markdown(date, *answers, sections, english);
  if (auto stored = store_review(db, date, *answers, markdown); !stored) {
    return {false, std::unexpected(internal_error(stored.error()))};
  }
  // Any value other than JSON true, including false, skips the note and reports success.
  if ((*answers)["write_to_obsidian"] != true) return {true, {}};
  return {true, write_note(db, vault, date, markdown)};
}

}  // namespace quorvell::engine
