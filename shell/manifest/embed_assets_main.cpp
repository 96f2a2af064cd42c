// quorvell-embed-assets <bundle directory> <output source file>: the build step that turns the
// page's build output into the shell's embedded asset table. The output is replaced only when
// complete, so a failed run leaves no half-written source.
#include <cstdio>
#include <fstream>

#include "manifest/asset_bundle.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorvell-embed-assets <bundle directory> <output file>\n");
    return 2;
  }
  auto files = quorvell::manifest::read_bundle(argv[1]);
  if (!files) {
    std::fprintf(stderr, "quorvell-embed-assets: %s\n", files.error().c_str());
    return 1;
  }
  if (files->empty()) {
    std::fprintf(stderr, "quorvell-embed-assets: no files in '%s'\n", argv[1]);
    return 1;
  }
  auto source = quorvell::manifest::render_asset_table(*files);
  if (!source) {
    std::fprintf(stderr, "quorvell-embed-assets: %s\n", source.error().c_str());
    return 1;
  }
  std::string temporary = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << *source;
    if (!out.flush()) {
      std::fprintf(stderr, "quorvell-embed-assets: cannot write '%s'\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) {
    std::perror("quorvell-embed-assets: rename");
    return 1;
  }
  return 0;
}
