#include "engine/render/image_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/core/log.hpp"

namespace engine::render {

std::string with_suffix(std::string_view path, std::string_view suffix) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  const bool has_ext =
      dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
  std::string out(path.substr(0, has_ext ? dot : path.size()));
  out += suffix;
  if (has_ext) out += path.substr(dot);
  return out;
}

ImageCache::~ImageCache() {
  clear();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void ImageCache::clear() {
  for (auto& [path, image] : images_) {
    if (image.texture) SDL_DestroyTexture(image.texture);
  }
  images_.clear();
}

const ImageCache::Image& ImageCache::get(std::string_view path, std::string_view suffix) {
  if (suffix != suffix_) {
    clear();
    suffix_ = std::string(suffix);
  }
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  Image image = load(path, suffix);
  return images_.emplace(std::string(path), image).first->second;
}

namespace {

bool is_svg_name(std::string_view file) {
  if (file.size() < 4) return false;
  std::string ext(file.substr(file.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Reads a raster image; SVG is refused whatever the file is called, because SDL_image's SVG
// reader drops texts.
SDL_Surface* read_raster(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  if (IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    log("image: refusing SVG " + file.string());
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface) log("image: cannot read " + file.string() + ": " + IMG_GetError());
  return surface;
}

}  // namespace

SDL_Surface* ImageCache::read(std::string_view path, std::string_view suffix,
                              std::string* file_read) const {
  if (path.empty() || is_svg_name(path)) return nullptr;
  std::filesystem::path named(path);
  const std::filesystem::path base = named.is_absolute() ? std::filesystem::path() : resource_dir_;
  // The display's own variant first, then the sharper ones, then the base file.
  std::array<std::string_view, 4> order{suffix, "@4x", "@2x", ""};
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && order[i] == suffix) continue;
    const std::filesystem::path file = base / with_suffix(path, order[i]);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    if (SDL_Surface* surface = read_raster(file)) {
      if (file_read) *file_read = file.string();
      return surface;
    }
  }
  return nullptr;
}

ImageCache::Image ImageCache::load(std::string_view path, std::string_view suffix) {
  Image image;
  std::string file;
  if (SDL_Surface* surface = read(path, suffix, &file)) {
    image.texture = SDL_CreateTextureFromSurface(sdl_, surface);
    SDL_FreeSurface(surface);
    if (image.texture) {
      SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
      SDL_QueryTexture(image.texture, nullptr, nullptr, &image.w, &image.h);
      return image;
    }
    log("image: cannot make a texture of " + file + ": " + SDL_GetError());
  }
  log("image: missing " + std::string(path));
  return image;
}

SDL_Texture* ImageCache::placeholder() {
  if (placeholder_) return placeholder_;
  // A magenta and grey checker with a dark cross and border: plainly not art.
  constexpr int n = 64, cell = 8, line = 3;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  const int pitch = s->pitch / 4;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      Uint32 c = ((x / cell + y / cell) % 2) ? 0xFFFF00FFu : 0xFF808080u;
      const bool cross = std::abs(x - y) < line || std::abs(x + y - (n - 1)) < line;
      const bool border = x < 2 || y < 2 || x >= n - 2 || y >= n - 2;
      if (cross || border) c = 0xFF202020u;
      px[y * pitch + x] = c;
    }
  }
  placeholder_ = SDL_CreateTextureFromSurface(sdl_, s);
  SDL_FreeSurface(s);
  if (placeholder_) SDL_SetTextureBlendMode(placeholder_, SDL_BLENDMODE_BLEND);
  return placeholder_;
}

}  // namespace engine::render
