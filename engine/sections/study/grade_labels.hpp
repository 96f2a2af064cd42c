#pragma once

#include <string>
#include <vector>

namespace quorvell::engine::study {

// The school stages a profile may be in, with their grades in order.
[[nodiscard]] const std::vector<std::string>& stages();
[[nodiscard]] const std::vector<std::string>& grades_of(const std::string& stage);

// The subjects a profile starts with.
[[nodiscard]] const std::vector<std::string>& default_subjects();

}  // namespace quorvell::engine::study
