#include "sections/todo_brief.hpp"

namespace quorvell::engine {

namespace {

constexpr std::int64_t kReviewedTodos = 50;

std::int64_t seconds_of(Instant when) {
  return when.time_since_epoch().count();
}

}  // namespace

BriefContributor todo_brief(std::shared_ptr<CollectionStore> todos) {
  return {
      .fill = [todos](const BriefDay& day,
                      nlohmann::json& morning) -> std::expected<void, std::string> {
        auto all = todos->list({});
        if (!all) return std::unexpected(all.error());
        nlohmann::json focus = nlohmann::json::array();
        nlohmann::json completed = nlohmann::json::array();
        std::int64_t open = 0;
        for (const auto& todo : *all) {
          const auto entry = nlohmann::json{{"id", todo["id"]},
                                            {"title", todo["title"]},
                                            {"status", todo["status"]},
                                            {"due_at", todo["due_at"]},
                                            {"priority", todo["priority"]}};
          if (todo["status"] == "done") {
            const auto done_at = todo["completed_at"].is_string()
                                     ? parse_iso_time(todo["completed_at"].get<std::string>())
                                     : std::nullopt;
            if (done_at && *done_at >= day.today.start && *done_at < day.today.end)
              completed.push_back(entry);
            continue;
          }
          ++open;
          const auto due = todo["due_at"].is_string()
                               ? parse_iso_time(todo["due_at"].get<std::string>())
                               : std::nullopt;
          if (todo["priority"].get<int>() <= 1 || (due && *due < day.today.end))
            focus.push_back(entry);
        }
        for (auto& entry : completed) focus.push_back(std::move(entry));
        morning["stats"]["open_todos"] = open;
        morning["stats"]["focus_todos"] = focus.size();
        morning["focus_todos"] = std::move(focus);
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
        ReviewSection section{english ? "To-dos completed today" : "今日完成的待办", {}};
        for (const auto& row : *rows) section.lines.push_back(row["title"]);
        return std::vector<ReviewSection>{section};
      },
  };
}

}  // namespace quorvell::engine
