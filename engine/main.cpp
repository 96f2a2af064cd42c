#include <cstring>
#include <filesystem>

#include "engine.hpp"

int main(int argc, char** argv) {
  // The shell starts the engine without arguments; `make dev-daemon` adds this one.
  bool show_pairing_link = argc > 1 && std::strcmp(argv[1], "--show-pairing-link") == 0;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return quorvell::engine::run_engine_program(ec ? std::filesystem::path() : exe.parent_path(),
                                              show_pairing_link);
}
