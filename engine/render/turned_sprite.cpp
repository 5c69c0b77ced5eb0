/*
 * Draws an image at a fixed series of angles ahead of time and hands out the copy nearest to an
 * asked angle. The constructor does the work: it reads the source into floating-point pixels,
 * sizes one square canvas that holds any turn, and for each angle fills the canvas, cuts out the
 * painted box and uploads it as a texture. Failures leave that turn's texture null. The textures
 * belong to this object and are made by the given renderer, so the object must be destroyed before
 * it.
 */
#include "engine/render/turned_sprite.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace engine::render {

namespace {

// A pixel with its colour multiplied by its opacity, so that mixing neighbours does not
// darken the edges with the colour of transparent pixels.
struct Premultiplied {
  // Colours run from 0 to 255 already multiplied by a, which runs from 0 to 1. Pure red at alpha
  // 128 has a of about 0.5 and r of 128.
  float r = 0, g = 0, b = 0, a = 0;
};

// Holds its own copy of the pixels, so the surface may be freed once this is built. The surface
// must be in 32-bit ARGB8888, as the shifts assume.
class Source {
 public:
  explicit Source(SDL_Surface* argb) : w(argb->w), h(argb->h) {
    px_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
      for (int x = 0; x < w; ++x) {
        const uint32_t v = row[x];
        const float a = static_cast<float>(v >> 24) / 255;
        px_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = {
            static_cast<float>((v >> 16) & 0xFF) * a, static_cast<float>((v >> 8) & 0xFF) * a,
            static_cast<float>(v & 0xFF) * a, a};
      }
    }
  }

  // Bilinear, at a point in pixel units (pixel centres at .5); transparent outside.
  Premultiplied sample(float x, float y) const {
    const float fx = x - 0.5f, fy = y - 0.5f;
    // floor, not a plain cast, because a cast rounds -0.3 up to 0 and would pick the wrong
    // neighbour. At x = 1.0, fx is 0.5 and pixels 0 and 1 count equally.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    Premultiplied out;
    const float weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    const int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
    for (int i = 0; i < 4; ++i) {
      // A neighbour outside adds nothing and its weight is not shared out, so the image's border
      // fades to transparent.
      if (xs[i] < 0 || ys[i] < 0 || xs[i] >= w || ys[i] >= h) continue;
      const Premultiplied& p =
          px_[static_cast<size_t>(ys[i]) * static_cast<size_t>(w) + static_cast<size_t>(xs[i])];
      out.r += p.r * weights[i], out.g += p.g * weights[i], out.b += p.b * weights[i];
      out.a += p.a * weights[i];
    }
    return out;
  }

  // The farthest painted pixel's corner from the centre, in pixels.
  float ink_radius() const {
    float r2 = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (px_[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)].a <= 0)
          continue;
        // Takes the pixel's farther side: in a width of 4, pixel 3 spans 1 to 2 from the centre
        // and counts as 2.
        const float dx = std::max(std::abs(static_cast<float>(x) - w / 2.f),
                                  std::abs(static_cast<float>(x + 1) - w / 2.f));
        const float dy = std::max(std::abs(static_cast<float>(y) - h / 2.f),
                                  std::abs(static_cast<float>(y + 1) - h / 2.f));
        r2 = std::max(r2, dx * dx + dy * dy);
      }
    }
    return std::sqrt(r2);
  }

  const int w, h;

 private:
  std::vector<Premultiplied> px_;
};

uint32_t straight(const Premultiplied& p) {
  // Anything under half an alpha step becomes 0, which also keeps the divisions below away from
  // zero. The box search reads 0 as unpainted.
  if (p.a <= 0.5f / 255) return 0;
  const auto byte = [](float v) {
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.f, 255.f)));
  };
  return byte(p.a * 255) << 24 | byte(p.r / p.a) << 16 | byte(p.g / p.a) << 8 | byte(p.b / p.a);
}

}  // namespace

TurnedSprite::TurnedSprite(SDL_Renderer* sdl, SDL_Surface* source, int max_pixels) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return;
  const Source src(argb);
  SDL_FreeSurface(argb);
  // Only ever shrinks: a 200 by 100 source with a limit of 50 gives 0.25, a smaller source keeps
  // 1.
  const float k =
      std::min(1.f, static_cast<float>(max_pixels) / static_cast<float>(std::max(src.w, src.h)));
  // Every turn fits in the circle round the painted part; the corners beyond it stay clear.
  const int n = static_cast<int>(std::ceil(2 * src.ink_radius() * k)) + 2;
  // With nothing painted the radius is 0 and n is just the margin of 2. A fully painted 40 by 30
  // source at k = 1 has radius 25 and n = 52.
  if (n <= 2) return;
  std::vector<uint32_t> canvas(static_cast<size_t>(n) * static_cast<size_t>(n));
  const float cx = static_cast<float>(src.w) / 2, cy = static_cast<float>(src.h) / 2;
  constexpr float kOffsets[2] = {-0.25f, 0.25f};  // four samples a pixel, against jagged edges

  for (int i = 0; i < kTurns; ++i) {
    const float turn = static_cast<float>(i) * (2 * std::numbers::pi_v<float> / kTurns);
    const float c = std::cos(turn), s = std::sin(turn);
    // An inside-out box: the first painted pixel sets all four sides, and x1 still at -1 means
    // none was found.
    int x0 = n, y0 = n, x1 = -1, y1 = -1;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        Premultiplied sum;
        for (float oy : kOffsets) {
          for (float ox : kOffsets) {
            // From the turned picture back into the source: the inverse of a clockwise turn.
            const float dx = (static_cast<float>(x) + 0.5f + ox - n / 2.f) / k;
            const float dy = (static_cast<float>(y) + 0.5f + oy - n / 2.f) / k;
            // At 90 degrees c is 0 and s is 1, so a point 10 right of the centre reads the source
            // 10 above it: the top has moved to the right.
            const Premultiplied p = src.sample(cx + c * dx + s * dy, cy - s * dx + c * dy);
            sum.r += p.r / 4, sum.g += p.g / 4, sum.b += p.b / 4, sum.a += p.a / 4;
          }
        }
        const uint32_t v = straight(sum);
        // Each turn writes every canvas pixel, so nothing is left of the turn before and no
        // clearing is needed.
        canvas[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)] = v;
        if (v)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) continue;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!cut) continue;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(cut->pixels) +
                                              static_cast<ptrdiff_t>(y) * cut->pitch);
      const auto* from = canvas.data() + static_cast<ptrdiff_t>(y0 + y) * n + x0;
      std::copy(from, from + w, row);
    }
    Turn& t = turns_[static_cast<size_t>(i)];
    t.texture = SDL_CreateTextureFromSurface(sdl, cut);
    SDL_FreeSurface(cut);
    if (!t.texture) continue;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // In the source's own pixels, then as fractions of its width.
    const float unit = k * static_cast<float>(src.w);
    // All four values are divided by the source's width, y and h too. For the 40-pixel source and
    // n = 52, a box from pixel 5 to 46 gives x = -21 / 40 = -0.525 and w = 42 / 40 = 1.05.
    t.x = (static_cast<float>(x0) - n / 2.f) / unit;
    t.y = (static_cast<float>(y0) - n / 2.f) / unit;
    t.w = static_cast<float>(w) / unit;
    t.h = static_cast<float>(h) / unit;
    pixels_ += static_cast<long>(w) * h;
  }
}

TurnedSprite::~TurnedSprite() {
  for (Turn& t : turns_) {
    if (t.texture) SDL_DestroyTexture(t.texture);
  }
}

const TurnedSprite::Turn& TurnedSprite::nearest(float degrees) const {
  const float step = 360.f / kTurns;
  // Takes angles beyond a full circle and below zero: 360 gives 48, which wraps to 0, and -10
  // gives -1, which becomes 47, the turn at 352.5 degrees.
  long i = std::lround(degrees / step) % kTurns;
  if (i < 0) i += kTurns;
  return turns_[static_cast<size_t>(i)];
}

}  // namespace engine::render
