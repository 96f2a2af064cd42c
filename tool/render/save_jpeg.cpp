/*
 * Encodes a Cairo image surface to JPEG with TurboJPEG and saves it through a temporary file
 * renamed into place. Pixels are read straight from the surface's memory, using its stride and a
 * pixel format matching Cairo's word layout on this machine. They are compressed with 4:2:0 chroma
 * subsampling into a buffer TurboJPEG allocates, then written whole. Each failure returns a
 * message naming the path.
 */
#include "tool/render/save_jpeg.h"

#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quorvell::tool {
namespace {

struct CompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct JpegBufferDeleter {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Cairo stores each pixel as one native 32-bit word 0xXXRRGGBB.
constexpr int kCairoPixelFormat =
    std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

std::expected<void, std::string> write_whole(int fd, const unsigned char* data,
                                             unsigned long size) {
  // write may take fewer bytes than asked, so this loops until all are written and retries calls
  // interrupted by a signal.
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return std::unexpected(std::string(std::strerror(errno)));
    data += written;
    size -= static_cast<unsigned long>(written);
  }
  return {};
}

std::expected<void, std::string> write_file_atomically(const std::string& path,
                                                       const unsigned char* data,
                                                       unsigned long size) {
  // The process id keeps concurrent processes writing the same path apart; within one process,
  // distinct paths give distinct temporaries.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected("writing '" + path + "': " + std::strerror(errno));
  auto written = write_whole(fd, data, size);
  // A close error counts only if writing succeeded, so the first error is the one reported.
  if (close(fd) != 0 && written) written = std::unexpected(std::string(std::strerror(errno)));
  if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
    written = std::unexpected(std::string(std::strerror(errno)));
  }
  if (!written) {
    // Any failure removes the temporary, so no partial file stays beside path.
    unlink(temporary.c_str());
    return std::unexpected("writing '" + path + "': " + written.error());
  }
  return {};
}

}  // namespace

std::expected<void, std::string> save_jpeg(cairo_surface_t& surface, const std::string& path,
                                           int quality) {
  const unsigned char* pixels = cairo_image_surface_get_data(&surface);
  if (!pixels) return std::unexpected("encoding '" + path + "': not an image surface");
  const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
  if (!compressor) return std::unexpected("encoding '" + path + "': " + tjGetErrorStr2(nullptr));
  unsigned char* jpeg = nullptr;
  unsigned long jpeg_size = 0;
  // On little-endian machines a word 0xXXRRGGBB lies in memory as blue, green, red, unused, hence
  // the BGRX format. With jpeg null and flags 0, the library allocates the output buffer and sets
  // its size.
  const int failed = tjCompress2(compressor.get(), pixels, cairo_image_surface_get_width(&surface),
                                 cairo_image_surface_get_stride(&surface),
                                 cairo_image_surface_get_height(&surface), kCairoPixelFormat, &jpeg,
                                 &jpeg_size, TJSAMP_420, quality, 0);
  // Taken into ownership before the failure check, so the buffer is freed on both paths.
  const std::unique_ptr<unsigned char, JpegBufferDeleter> owned(jpeg);
  if (failed != 0) {
    return std::unexpected("encoding '" + path + "': " + tjGetErrorStr2(compressor.get()));
  }
  return write_file_atomically(path, owned.get(), jpeg_size);
}

}  // namespace quorvell::tool
