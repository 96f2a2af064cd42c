/*
 * Fixed labels for school stages, their grades and the starting subjects. Each list is built once
 * in a function-local static, so the returned references stay valid for the program's life.
 */
#include "sections/study/grade_labels.hpp"

namespace quorvell::engine::study {

const std::vector<std::string>& stages() {
  static const std::vector<std::string> all{"primary", "junior"};
  return all;
}

const std::vector<std::string>& grades_of(const std::string& stage) {
  static const std::vector<std::string> primary{"小学一年级", "小学二年级", "小学三年级",
                                                "小学四年级", "小学五年级", "小学六年级"};
  static const std::vector<std::string> junior{"初中七年级（初一）", "初中八年级（初二）", "初中九年级（初三）"};
  static const std::vector<std::string> none;
  // An unknown stage gets a reference to an empty list, not an error.
  if (stage == "primary") return primary;
  if (stage == "junior") return junior;
  return none;
}

const std::vector<std::string>& default_subjects() {
  static const std::vector<std::string> subjects{"语文", "数学", "英语"};
  return subjects;
}

}  // namespace quorvell::engine::study
