#include "engine/render/image_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/core/log.hpp"
#include "engine/core/threads.hpp"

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

// The images of one read ahead, shared by the drawing thread and the reading one: each is
// read by whichever thread comes to it first, and the other waits for it if it needs it.
struct ImageCache::Ahead {
  enum class State { Waiting, Reading, Read, Taken };
  struct Item {
    std::string path;  // not changed once the thread has started: read without the mutex
    State state = State::Waiting;
    SDL_Surface* surface = nullptr;
    std::string file;
    std::vector<std::string> complaints;  // logged by the drawing thread as it takes the item
  };
  std::string suffix;
  std::vector<Item> items;
  std::mutex mutex;
  std::condition_variable read;  // an item is Read
  bool stop = false;             // the frame is over: the thread begins no other item
  std::thread thread;

  Item* find(std::string_view path, std::string_view in_suffix) {
    if (in_suffix != suffix) return nullptr;
    for (Item& item : items)
      if (item.path == path) return &item;
    return nullptr;
  }

  // An item read, made a texture of `cache`, with what reading it would have logged.
  static Image take(ImageCache& cache, Item& item) {
    for (const std::string& line : item.complaints) log(line);
    return cache.make_texture(item.surface, item.file, item.path);
  }

  // Reads item i, which the caller has just marked Reading under `lock`.
  void read_item(const ImageCache& cache, size_t i, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    std::string file;
    std::vector<std::string> complaints;
    SDL_Surface* surface = cache.read_noting(items[i].path, suffix, &file, &complaints);
    lock.lock();
    Item& item = items[i];
    item.surface = surface;
    item.file = std::move(file);
    item.complaints = std::move(complaints);
    item.state = State::Read;
    read.notify_all();
  }
};

ImageCache::ImageCache(SDL_Renderer* sdl) : sdl_(sdl) {}

// The renderer must outlive the cache: destroying it frees its textures, which would then be freed
// twice.
ImageCache::~ImageCache() {
  clear();
  if (placeholder_) SDL_DestroyTexture(placeholder_);
}

void ImageCache::set_resource_dir(std::filesystem::path dir) {
  end_read_ahead();
  resource_dir_ = std::move(dir);
  clear();
}

void ImageCache::clear() {
  end_read_ahead();
  for (auto& [path, image] : images_) {
    if (image.texture) SDL_DestroyTexture(image.texture);
  }
  images_.clear();
}

void ImageCache::use_suffix(std::string_view suffix) {
  if (suffix == suffix_) return;
  clear();
  suffix_ = std::string(suffix);
}

const ImageCache::Image& ImageCache::get(std::string_view path, std::string_view suffix) {
  use_suffix(suffix);
  if (auto it = images_.find(path); it != images_.end()) return it->second;
  Image image;
  if (Ahead::Item* item = ahead_ ? ahead_->find(path, suffix) : nullptr) {
    Ahead& a = *ahead_;
    std::unique_lock lock(a.mutex);
    if (item->state == Ahead::State::Waiting) {
      item->state = Ahead::State::Reading;
      a.read_item(*this, static_cast<size_t>(item - a.items.data()), lock);
    } else {
      a.read.wait(lock, [item] { return item->state == Ahead::State::Read; });
    }
    item->state = Ahead::State::Taken;
    lock.unlock();
    image = Ahead::take(*this, *item);
  } else {
    image = load(path, suffix);
  }
  return images_.emplace(std::string(path), image).first->second;
}

bool ImageCache::has(std::string_view path, std::string_view suffix) const {
  return suffix == suffix_ && images_.find(path) != images_.end();
}

void ImageCache::read_ahead(std::vector<std::string> paths, std::string_view suffix) {
  end_read_ahead();
  use_suffix(suffix);
  if (paths.size() < 2) return;
  // Started here, on one thread: from then on SDL_image's PNG reader keeps its state on the
  // stack of whichever thread calls it.
  IMG_Init(IMG_INIT_PNG);
  auto a = std::make_unique<Ahead>();
  a->suffix = std::string(suffix);
  a->items.resize(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) a->items[i].path = std::move(paths[i]);
  try {
    a->thread = start_beside([this, a = a.get()] {
      std::unique_lock lock(a->mutex);
      for (size_t i = 0; i < a->items.size() && !a->stop; ++i) {
        if (a->items[i].state != Ahead::State::Waiting) continue;
        a->items[i].state = Ahead::State::Reading;
        a->read_item(*this, i, lock);
      }
      lock.unlock();
      // What SDL keeps for this thread (the last error of a file it could not read) goes with
      // it: SDL frees that itself only for threads it started.
      SDL_TLSCleanup();
    });
  } catch (const std::system_error&) {
    // No second thread to be had: `get` reads each itself, as it would have.
    return;
  }
  ahead_ = std::move(a);
}

void ImageCache::end_read_ahead() {
  if (!ahead_) return;
  std::unique_ptr<Ahead> a = std::move(ahead_);
  {
    std::lock_guard lock(a->mutex);
    a->stop = true;
  }
  if (a->thread.joinable()) a->thread.join();
  // Read but not drawn this frame (the frame was cut short, or a clip hid them): kept, as
  // the next frame that shows them would have read them.
  for (Ahead::Item& item : a->items) {
    if (item.state == Ahead::State::Read) images_.emplace(item.path, Ahead::take(*this, item));
  }
}

namespace {

bool is_svg_name(std::string_view file) {
  if (file.size() < 4) return false;
  std::string ext(file.substr(file.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

// Logged, or kept for the caller to log when `complaints` is given.
void complain(std::string what, std::vector<std::string>* complaints) {
  if (complaints)
    complaints->push_back(std::move(what));
  else
    log(what);
}

// Reads a raster image; SVG is refused whatever the file is called, because SDL_image's SVG
// reader drops texts.
SDL_Surface* read_raster(const std::filesystem::path& file, std::vector<std::string>* complaints) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return nullptr;
  if (IMG_isSVG(rw)) {
    SDL_RWclose(rw);
    complain("image: refusing SVG " + file.string(), complaints);
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load_RW(rw, 1);
  if (!surface) complain("image: cannot read " + file.string() + ": " + IMG_GetError(), complaints);
  return surface;
}

}  // namespace

SDL_Surface* ImageCache::read(std::string_view path, std::string_view suffix,
                              std::string* file_read) const {
  return read_noting(path, suffix, file_read, nullptr);
}

SDL_Surface* ImageCache::read_noting(std::string_view path, std::string_view suffix,
                                     std::string* file_read,
                                     std::vector<std::string>* complaints) const {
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
    if (SDL_Surface* surface = read_raster(file, complaints)) {
      if (file_read) *file_read = file.string();
      return surface;
    }
  }
  return nullptr;
}

ImageCache::Image ImageCache::load(std::string_view path, std::string_view suffix) {
  std::string file;
  SDL_Surface* surface = read(path, suffix, &file);
  return make_texture(surface, file, path);
}

ImageCache::Image ImageCache::make_texture(SDL_Surface* surface, const std::string& file,
                                           std::string_view path) {
  Image image;
  if (surface) {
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
  // A failure is not remembered: the next call tries again.
  if (placeholder_) return placeholder_;
  // A magenta and grey checker with a dark cross and border: plainly not art.
  constexpr int n = 64, cell = 8, line = 3;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<Uint32*>(s->pixels);
  // The pitch is in bytes and may exceed the row's pixels; rows are stepped in 4-byte pixels.
  const int pitch = s->pitch / 4;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Pixel (20, 10) lies in cell (2, 1), an odd sum, so magenta; (28, 12) lies in (3, 1), even,
      // so grey.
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
