#include "sections/todo_brief.hpp"

#include "sections/todos.hpp"

namespace quorvell::engine {

namespace {

// The review lists at most this many completed to-dos, in completed_at order.
constexpr std::int64_t kReviewedTodos = 50;

// The instant's duration count since the epoch, bound where the SQL compares it with unixepoch()
// values.
std::int64_t seconds_of(Instant when) {
  return when.time_since_epoch().count();
}

// Each count reads one range of an index of the to-dos (todo_collection), never the records.
// An open to-do is in focus by its priority (0 or 1) or, when its priority does not put it
// there, by a due time before tomorrow.
const std::string kCounts =
    "SELECT (SELECT COUNT(*) FROM todos WHERE status = 'todo') AS open, "
    "(SELECT COUNT(*) FROM todos WHERE status = 'todo' AND priority <= 1) + "
    "(SELECT COUNT(*) FROM todos WHERE status = 'todo' AND unixepoch(due_at) < ?2 "
    "AND priority > 1) AS open_focus, "
    "(SELECT COUNT(*) FROM todos WHERE status = 'done' AND unixepoch(completed_at) >= ?1 "
    "AND unixepoch(completed_at) < ?2) AS completed_today";

// In kCounts the focus count is split into two disjoint sets: priority <= 1, and priority > 1 with
// an early due time. No to-do is counted twice, and one without due_at gives unixepoch NULL, so it
// falls outside the second set. The focus queries bind positionally: kOpenFocus takes today's end
// and then the limit; kCompletedToday takes today's start, its end, and then the limit.
const std::string kFocusColumns = "SELECT id, title, status, due_at, priority FROM todos ";
const std::string kOpenFocus = kFocusColumns +
                               "WHERE status = 'todo' AND (priority <= 1 OR unixepoch(due_at) < "
                               "?) ORDER BY " +
                               kTodoOrderWithinStatus + " LIMIT ?";
const std::string kCompletedToday = kFocusColumns +
                                    "WHERE status = 'done' AND unixepoch(completed_at) >= ? AND "
                                    "unixepoch(completed_at) < ? ORDER BY " +
                                    kTodoOrderWithinStatus + " LIMIT ?";

// The focus list: its open to-dos in the to-do order, then those completed today, at most
// kFocusListed of them.
std::expected<nlohmann::json, std::string> focus_list(Database& db, const BriefDay& day) {
  // Open focus to-dos are themselves capped at kFocusListed, so room below is never negative.
  auto open = db.query(kOpenFocus, {seconds_of(day.today.end), kFocusListed});
  if (!open) return std::unexpected(open.error());
  nlohmann::json focus(std::move(*open));
  const auto room = kFocusListed - static_cast<std::int64_t>(focus.size());
  // For example, 47 open focus to-dos leave room 3, so at most three completed ones follow; with
  // 50, the second query is skipped.
  if (room == 0) return focus;
  auto completed = db.query(kCompletedToday,
                            {seconds_of(day.today.start), seconds_of(day.today.end), room});
  if (!completed) return std::unexpected(completed.error());
  for (auto& row : *completed) focus.push_back(std::move(row));
  return focus;
}

}  // namespace

BriefContributor todo_brief(std::shared_ptr<CollectionStore> todos) {
  return {
      .fill = [todos](const BriefDay& day,
                      nlohmann::json& morning) -> std::expected<void, std::string> {
        Database& db = todos->database();
        auto counts =
            db.query(kCounts, {seconds_of(day.today.start), seconds_of(day.today.end)});
        if (!counts) return std::unexpected(counts.error());
        auto focus = focus_list(db, day);
        if (!focus) return std::unexpected(focus.error());
        // An aggregate SELECT without GROUP BY returns exactly one row, so front() always holds
        // the three counts.
        const Row& count = counts->front();
        morning["stats"]["open_todos"] = count["open"];
        // The counter is the full count of open focus plus completed today, so it can exceed the
        // kFocusListed entries in the list.
        morning["stats"]["focus_todos"] =
            count["open_focus"].get<std::int64_t>() + count["completed_today"].get<std::int64_t>();
        morning["focus_todos"] = std::move(*focus);
        return {};
      },
      .review = [todos](const BriefDay& day,
                        bool english) -> std::expected<std::vector<ReviewSection>, std::string> {
        auto rows = todos->database().query(
            "SELECT title FROM todos WHERE completed_at IS NOT NULL AND unixepoch(completed_at) >= "
            "? "
            "AND unixepoch(completed_at) < ? ORDER BY completed_at LIMIT ?",
            {seconds_of(day.today.start), seconds_of(day.today.end), kReviewedTodos});
        if (!rows) return std::unexpected(rows.error());
        // The section heading follows the requested language. The review always returns this one
        // section, with no lines when nothing was completed.
        ReviewSection section{english ? "To-dos completed today" : "今日完成的待办", {}};
        for (const auto& row : *rows) section.lines.push_back(row["title"]);
        return std::vector<ReviewSection>{section};
      },
  };
}

}  // namespace quorvell::engine
