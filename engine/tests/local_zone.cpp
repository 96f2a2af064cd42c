/*
 * Sets TZ for the object's lifetime, then restores the earlier value, or unsets TZ if there was
 * none.
 */
#include "local_zone.hpp"

#include <stdlib.h>

#include <ctime>

namespace quorvell::engine::testing {

LocalZone::LocalZone(const std::string& zone) {
  if (const char* current = getenv("TZ")) previous_ = current;
  setenv("TZ", zone.c_str(), 1);
  // tzset makes the C time functions reread TZ.
  tzset();
}

LocalZone::~LocalZone() {
  if (previous_) {
    setenv("TZ", previous_->c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace quorvell::engine::testing
