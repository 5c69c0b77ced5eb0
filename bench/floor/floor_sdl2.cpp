// The floor the app's start-up is measured against: a bare SDL2 program that opens the app's
// font, loads one PNG and presents one frame of the device's size the way the app does
// (headless: SDL's software renderer drawing into a surface in memory; --window: a window
// with SDL's default renderer drawing into a device-sized target shown zoomed), then prints
// "first frame: N ms after start" on standard error and ends. With --mapped, the headless
// surface's pixels are pages it maps in with one call (as the app maps its own, there on a
// second thread), rather than SDL's, which the first frame faults in a page at a time.
//
//   lumbora-floor --font FILE [--face N] --png FILE [--pixels WxH] [--window | --mapped]
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int64_t steady_us() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// As in the app: counted from when the program began running, its libraries loaded.
const int64_t g_program_start_us = steady_us();

int usage() {
  std::fprintf(stderr,
               "usage: lumbora-floor --font FILE [--face N] --png FILE [--pixels WxH] [--window | "
               "--mapped]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* font_file = nullptr;
  const char* png_file = nullptr;
  int face = 0, w = 640, h = 1136;
  bool window = false, mapped = false;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--font") && has_value) {
      font_file = argv[++i];
    } else if (!std::strcmp(argv[i], "--face") && has_value) {
      face = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--png") && has_value) {
      png_file = argv[++i];
    } else if (!std::strcmp(argv[i], "--pixels") && has_value) {
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return usage();
    } else if (!std::strcmp(argv[i], "--window")) {
      window = true;
    } else if (!std::strcmp(argv[i], "--mapped")) {
      mapped = true;
    } else {
      return usage();
    }
  }
  if (!font_file || !png_file || (window && mapped)) return usage();

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Window* win = nullptr;
  SDL_Surface* screen = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* target = nullptr;
  if (window) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "floor: no display: %s\n", SDL_GetError());
      return 1;
    }
    win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    target = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h)
                 : nullptr;
  } else {
    void* pixels = mapped ? ::mmap(nullptr, static_cast<size_t>(w) * h * 4, PROT_READ | PROT_WRITE,
                                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                          : MAP_FAILED;
    screen =
        pixels != MAP_FAILED
            ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888)
            : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
  }
  if (!sdl || (window && !target)) {
    std::fprintf(stderr, "floor: cannot draw: %s\n", SDL_GetError());
    return 1;
  }

  if (TTF_Init() != 0) return 1;
  TTF_Font* font = TTF_OpenFontIndex(font_file, 44, face);
  SDL_Surface* image = IMG_Load(png_file);
  if (!font || !image) {
    std::fprintf(stderr, "floor: cannot load the font or the PNG: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Surface* line =
      TTF_RenderUTF8_Blended(font, "Loading Data....!", SDL_Color{255, 255, 255, 255});
  SDL_Texture* image_tex = SDL_CreateTextureFromSurface(sdl, image);
  SDL_Texture* line_tex = line ? SDL_CreateTextureFromSurface(sdl, line) : nullptr;

  if (target) SDL_SetRenderTarget(sdl, target);
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  const SDL_Rect image_at{(w - image->w) / 2, h / 4, image->w, image->h};
  SDL_RenderCopy(sdl, image_tex, nullptr, &image_at);
  if (line_tex) {
    const SDL_Rect line_at{(w - line->w) / 2, h / 2 + 160, line->w, line->h};
    SDL_RenderCopy(sdl, line_tex, nullptr, &line_at);
  }
  SDL_RenderFlush(sdl);
  if (target) {
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_RenderCopy(sdl, target, nullptr, nullptr);
  }
  SDL_RenderPresent(sdl);
  std::fprintf(stderr, "first frame: %.1f ms after start\n",
               static_cast<double>(steady_us() - g_program_start_us) / 1e3);

  if (line) SDL_FreeSurface(line);
  SDL_FreeSurface(image);
  SDL_DestroyTexture(image_tex);
  if (line_tex) SDL_DestroyTexture(line_tex);
  TTF_CloseFont(font);
  TTF_Quit();
  if (target) SDL_DestroyTexture(target);
  SDL_DestroyRenderer(sdl);
  if (screen) SDL_FreeSurface(screen);
  if (win) SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
