#pragma once
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/string_key.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine::render {

// Loads the images that nodes name, once each, as textures of one SDL_Renderer. A path
// resolves to its variant for the display's density ("a/b@2x.png" for "a/b.png"), falling
// back to the other variants and then the base file. A path that none of them answers is
// logged once and drawn as the placeholder.
//
// A frame that shows several new images (the first, a screen of balls) need not decode them
// one after another: `read_ahead` reads them on a thread beside the drawing one, and `get`
// takes each from there, reading itself any the thread has not begun.
class ImageCache {
 public:
  explicit ImageCache(SDL_Renderer* sdl);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  struct Image {
    SDL_Texture* texture = nullptr;  // null: missing, draw the placeholder
    int w = 0, h = 0;
  };

  // `suffix` is the display's ("", "@2x" or "@4x"); a change of suffix empties the cache.
  const Image& get(std::string_view path, std::string_view suffix);
  // Whether `get` has `path` at hand (loaded, or known to be missing).
  bool has(std::string_view path, std::string_view suffix) const;
  // Starts reading `paths` (each once and not yet at hand, in the order they will be asked
  // for) beside this thread. Fewer than two are left to `get`: one alone gains nothing from a
  // second thread.
  void read_ahead(std::vector<std::string> paths, std::string_view suffix);
  // Waits for the reading thread, and keeps what it read that no `get` has taken. Also done
  // by every call that empties the cache, and by the destructor.
  void end_read_ahead();
  SDL_Texture* placeholder();
  // The pixels of the variant `get` would draw, read anew (the caller frees them); null when
  // none can be read. `file_read` gets the file's name.
  SDL_Surface* read(std::string_view path, std::string_view suffix,
                    std::string* file_read = nullptr) const;

  void set_resource_dir(std::filesystem::path dir);
  size_t size() const { return images_.size(); }

 private:
  struct Ahead;
  Image load(std::string_view path, std::string_view suffix);
  Image make_texture(SDL_Surface* surface, const std::string& file, std::string_view path);
  // A change of suffix empties the cache.
  void use_suffix(std::string_view suffix);
  // `read`, keeping what it would log in `complaints` when given (the reading thread's).
  SDL_Surface* read_noting(std::string_view path, std::string_view suffix, std::string* file_read,
                           std::vector<std::string>* complaints) const;
  void clear();

  SDL_Renderer* sdl_;
  std::filesystem::path resource_dir_;
  std::string suffix_;
  std::unordered_map<std::string, Image, StringHash, std::equal_to<>> images_;
  SDL_Texture* placeholder_ = nullptr;
  std::unique_ptr<Ahead> ahead_;  // the reading now under way, if any
};

// "images/ball.png" + "@2x" → "images/ball@2x.png" (the suffix goes before the extension).
std::string with_suffix(std::string_view path, std::string_view suffix);

}  // namespace engine::render
