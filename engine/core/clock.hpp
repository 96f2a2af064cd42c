#pragma once

#include <chrono>
#include <string>

namespace quorvell::engine {

// ISO 8601 text of `when` in the machine's local time zone with its offset,
// e.g. "2026-12-14T09:30:00+08:00".
[[nodiscard]] std::string iso_local(std::chrono::system_clock::time_point when);

// iso_local of the current time.
[[nodiscard]] std::string now_iso();

// A compact local timestamp for file names, e.g. "20261214-093000".
[[nodiscard]] std::string file_stamp(std::chrono::system_clock::time_point when);

}  // namespace quorvell::engine
