/*
 * Turns SDL surfaces into PNG files and image files into plain pixel arrays. Saving encodes the
 * whole picture in memory, with the PNG chunks assembled by hand around zlib's output, and touches
 * the disk only once that has worked. Loading decodes through SDL_image and then takes the same
 * copying path as reading back a surface. Both directions first convert to a new ARGB8888 surface,
 * so the channel shifts hold for any source format.
 */
#include "engine/render/png.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine::render {

// Only the final index is checked, throwing std::out_of_range past the end, so x must stay below
// w: with w = 4, (5, 0) reads index 5, which is pixel (1, 1).
Pixel PixelImage::at(int x, int y) const {
  const uint32_t v =
      argb.at(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x));
  return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
          static_cast<int>(v & 0xFF), static_cast<int>(v >> 24)};
}

namespace {

void put_u32(std::string& out, uint32_t v) {
  // PNG integers are big-endian: 258 goes out as 00 00 01 02.
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and data but not the length, so the mark is taken after the length is
  // written.
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  // Taken only after the appends, which may move the string's buffer.
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  put_u32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// A PNG of the pixels: RGB when every pixel is opaque, else RGBA; rows unfiltered and deflated
// at zlib's fastest level. Screenshots are for looking at and comparing: this takes a fifth of
// the time of the default settings for a few percent more bytes.
std::optional<std::string> encode_png(SDL_Surface* surface) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return std::nullopt;
  const int w = argb->w, h = argb->h;
  const auto row_of = [&](int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                             static_cast<ptrdiff_t>(y) * argb->pitch);
  };
  bool opaque = true;
  for (int y = 0; y < h && opaque; ++y) {
    const uint32_t* row = row_of(y);
    opaque = std::all_of(row, row + w, [](uint32_t v) { return (v >> 24) == 0xFF; });
  }
  const size_t channels = opaque ? 3 : 4;
  // Each row starts with its filter byte: 10 opaque pixels take 1 + 3 × 10 = 31 bytes, or 41 with
  // alpha.
  const size_t stride = 1 + channels * static_cast<size_t>(w);
  std::string raw(stride * static_cast<size_t>(h), '\0');
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = row_of(y);
    char* out = raw.data() + stride * static_cast<size_t>(y) + 1;  // filter byte 0: none
    for (int x = 0; x < w; ++x) {
      const uint32_t v = row[x];
      *out++ = static_cast<char>((v >> 16) & 0xFF);
      *out++ = static_cast<char>((v >> 8) & 0xFF);
      *out++ = static_cast<char>(v & 0xFF);
      if (!opaque) *out++ = static_cast<char>(v >> 24);
    }
  }
  SDL_FreeSurface(argb);

  // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the bytes
  // really used, to which the string is then cut.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK)
    return std::nullopt;
  packed.resize(packed_size);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put_u32(header, static_cast<uint32_t>(w));
  put_u32(header, static_cast<uint32_t>(h));
  header += '\x08';                             // bits per channel
  header += static_cast<char>(opaque ? 2 : 6);  // RGB or RGBA
  header.append(3, '\0');                       // deflate, adaptive filtering, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});
  return png;
}

}  // namespace

bool save_png(SDL_Surface* surface, const std::filesystem::path& png) {
  if (!surface) return false;
  std::filesystem::path tmp = png;
  tmp += ".part";
  std::error_code ec;
  const auto fail = [&](const std::string& why) {
    log("screenshot: cannot write " + png.string() + ": " + why);
    std::filesystem::remove(tmp, ec);
    return false;
  };
  const std::optional<std::string> bytes = encode_png(surface);
  if (!bytes) return fail("cannot encode the picture");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Flushing here brings out a failed open or write before the rename; leaving the block closes
    // the file first.
    if (!out.flush()) return fail(std::strerror(errno));
  }
  std::filesystem::rename(tmp, png, ec);
  // The message is built before the call, so the removal inside can reuse ec.
  if (ec) return fail(ec.message());
  return true;
}

PixelImage surface_pixels(SDL_Surface* surface) {
  PixelImage img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  // A failed conversion gives an empty image, which load_pixels turns into no result.
  if (!s) return img;
  img.w = s->w;
  img.h = s->h;
  img.argb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
    // Copying by row drops any padding the pitch adds, giving the y × w + x layout that at()
    // indexes.
    std::copy(row, row + s->w, img.argb.begin() + static_cast<ptrdiff_t>(y) * s->w);
  }
  SDL_FreeSurface(s);
  return img;
}

std::optional<PixelImage> load_pixels(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return std::nullopt;
  if (IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    return std::nullopt;
  }
  // The 1 hands over rw to be closed even on failure, so only the SVG branch closes it by hand.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return std::nullopt;
  PixelImage img = surface_pixels(s);
  SDL_FreeSurface(s);
  if (img.argb.empty()) return std::nullopt;
  return img;
}

}  // namespace engine::render
