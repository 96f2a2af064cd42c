/*
 * Maps each ErrorClass to the short name used in logs and ledger rows, and decides which failures
 * put a (provider, model) pair into cooldown.
 */
#include "llm/attempt_outcome.hpp"

namespace quorvell::engine::llm {

const char* error_class_name(ErrorClass error_class) {
  switch (error_class) {
    case ErrorClass::none: return "none";
    case ErrorClass::timeout: return "timeout";
    case ErrorClass::transport: return "transport";
    case ErrorClass::unauthorized: return "http_401";
    case ErrorClass::forbidden: return "http_403";
    case ErrorClass::rate_limited: return "http_429";
    case ErrorClass::server_error: return "http_5xx";
    case ErrorClass::client_error: return "http_4xx";
    case ErrorClass::cancelled: return "cancelled";
    case ErrorClass::malformed: return "malformed";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer, which then
  // logs as none.
  return "none";
}

bool cools_down(ErrorClass error_class) {
  switch (error_class) {
    case ErrorClass::timeout:
    case ErrorClass::transport:
    case ErrorClass::unauthorized:
    case ErrorClass::forbidden:
    case ErrorClass::rate_limited:
    case ErrorClass::server_error:
      return true;
    // client_error, cancelled, malformed and none never cool a pair down.
    default:
      return false;
  }
}

}  // namespace quorvell::engine::llm
