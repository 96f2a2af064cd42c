/*
 * Reports a duplicate state registration by printing the type's demangled name, or the raw type
 * name when demangling fails, and then aborting.
 */
#include "platform/state_registry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>

namespace quorvell::platform {

namespace {

std::string readable_name(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  // A status of 0 means the demangler succeeded; the unique_ptr frees its buffer either way.
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void fail_state_already_managed(const std::type_info& type) {
  std::fprintf(stderr, "state for type '%s' is already being managed\n",
               readable_name(type).c_str());
  std::abort();
}

}  // namespace quorvell::platform
