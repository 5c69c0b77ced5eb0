#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/string_key.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::render {

// Loads the images that nodes name, once each, as textures of one SDL_Renderer. A path
// resolves to its variant for the display's density ("a/b@2x.png" for "a/b.png"), falling
// back to the other variants and then the base file. A path that none of them answers is
// logged once and drawn as the placeholder.
class ImageCache {
 public:
  explicit ImageCache(SDL_Renderer* sdl) : sdl_(sdl) {}
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  struct Image {
    SDL_Texture* texture = nullptr;  // null: missing, draw the placeholder
    int w = 0, h = 0;
  };

  // `suffix` is the display's ("", "@2x" or "@4x"); a change of suffix empties the cache.
  const Image& get(std::string_view path, std::string_view suffix);
  SDL_Texture* placeholder();
  // The pixels of the variant `get` would draw, read anew (the caller frees them); null when
  // none can be read. `file_read` gets the file's name.
  SDL_Surface* read(std::string_view path, std::string_view suffix,
                    std::string* file_read = nullptr) const;

  void set_resource_dir(std::filesystem::path dir) {
    resource_dir_ = std::move(dir);
    clear();
  }
  size_t size() const { return images_.size(); }

 private:
  Image load(std::string_view path, std::string_view suffix);
  void clear();

  SDL_Renderer* sdl_;
  std::filesystem::path resource_dir_;
  std::string suffix_;
  std::unordered_map<std::string, Image, StringHash, std::equal_to<>> images_;
  SDL_Texture* placeholder_ = nullptr;
};

// "images/ball.png" + "@2x" → "images/ball@2x.png" (the suffix goes before the extension).
std::string with_suffix(std::string_view path, std::string_view suffix);

}  // namespace engine::render
