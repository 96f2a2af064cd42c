/*
 * Formats system_clock instants as local-time text. A shared helper turns an instant into calendar
 * parts with localtime_r. iso_local and file_stamp each pass those parts through strftime, and
 * iso_local also appends the zone offset.
 */
#include "core/clock.hpp"

#include <ctime>
#include <string>

namespace quorvell::engine {

namespace {

std::tm local_tm(std::chrono::system_clock::time_point when) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  return parts;
}

}  // namespace

std::string iso_local(std::chrono::system_clock::time_point when) {
  std::tm parts = local_tm(when);
  char text[32];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  char zone[8];
  std::size_t z = std::strftime(zone, sizeof zone, "%z", &parts);
  // strftime's %z gives "+0800"; ISO 8601 extended form wants "+08:00".
  std::string offset(zone, z);
  // Only a five-character "+HHMM" gets the colon, e.g. "+0530" becomes "+05:30"; any other length
  // is appended as strftime gave it.
  if (offset.size() == 5) offset = offset.substr(0, 3) + ":" + offset.substr(3);
  return std::string(text, n) + offset;
}

std::string now_iso() { return iso_local(std::chrono::system_clock::now()); }

std::string file_stamp(std::chrono::system_clock::time_point when) {
  std::tm parts = local_tm(when);
  char text[32];
  std::size_t n = std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return std::string(text, n);
}

}  // namespace quorvell::engine
