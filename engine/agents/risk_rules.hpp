#pragma once

#include <string>
#include <vector>

namespace quorvell::engine::agents {

// The rule name recorded when only the sender's own request for approval held an instruction.
inline constexpr const char* kManualReview = "manual_review";

// The names of the risk rules an instruction matches, in the rules' order. Matching reads the
// words, case-insensitively with runs of blanks read as one: it flags what to look at, it does
// not judge intent (the folder rule and each tool's own sandbox are the real limits).
[[nodiscard]] std::vector<std::string> risk_flags(const std::string& instruction);

}  // namespace quorvell::engine::agents
