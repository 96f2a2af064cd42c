#pragma once

#include <expected>
#include <string>

#include "storage/database.hpp"

namespace quorvell::engine::study {

// The study tables that are not declared collections: the materials index with the extracted
// texts kept apart (only single-material answers carry them), and the quizzes.
[[nodiscard]] std::expected<void, std::string> ensure_study_tables(Database& db);

}  // namespace quorvell::engine::study
