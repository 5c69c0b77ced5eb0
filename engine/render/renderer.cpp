#include "engine/render/renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/device.hpp"
#include "engine/display/node.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image_cache.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/render/turned_sprite.hpp"
#include "engine/time/particles.hpp"

namespace engine::render {

namespace {

// A similarity transform from a node's coordinates to device pixels:
// (x, y) → (a·x − b·y + tx, b·x + a·y + ty), with a = s·cos θ, b = s·sin θ.
struct Frame {
  float a = 1, b = 0, tx = 0, ty = 0;

  Point map(float x, float y) const { return {a * x - b * y + tx, b * x + a * y + ty}; }
  float scale() const { return std::hypot(a, b); }
  float angle_deg() const { return std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>; }
  // The test is exact on purpose: an upright frame takes the path that snaps to whole pixels. A
  // half turn has a < 0 and counts as turned, so it goes through the rotating copy.
  bool axis_aligned() const { return b == 0 && a > 0; }

  // This frame followed by a local move, rotation (clockwise degrees) and uniform scale.
  Frame then(float x, float y, float rotation_deg, float s) const {
    // Works like a product of complex numbers a + ib: angles add and scales multiply. With a
    // parent of a = 2, b = 0, a local turn of 90° and scale 3 gives la ≈ 0, lb = 3, hence a ≈ 0, b
    // = 6: scale 6, turned by 90°. The move is mapped by the parent alone, before the local turn
    // and scale.
    const float r = rotation_deg * std::numbers::pi_v<float> / 180.0f;
    const float la = s * std::cos(r), lb = s * std::sin(r);
    Frame f;
    f.a = a * la - b * lb;
    f.b = b * la + a * lb;
    const Point t = map(x, y);
    f.tx = t.x;
    f.ty = t.y;
    return f;
  }
  // Moves the origin along this frame's own turned axes. Called after then() with minus the
  // anchor, it puts the origin at the node's top-left corner while the node still turns about its
  // anchor.
  Frame offset(float x, float y) const {
    Frame f = *this;
    const Point t = map(x, y);
    f.tx = t.x;
    f.ty = t.y;
    return f;
  }
};

// The largest a particle image is turned at: sharp up to twice its size in units, and a
// bounded cost (every turn is kept) on the densest screens.
constexpr int kTurnedPixels = 256;

// Out-of-range values are clamped before scaling, so the cast cannot wrap; 0.5 gives 127.5,
// rounded to 128.
Uint8 to_byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// One drawn line of text. A null texture marks a line that gave nothing to draw; `used` is the
// number of the last frame that asked for it.
struct TextTexture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
  uint64_t used = 0;
};

using TextMap = std::unordered_map<std::string, TextTexture, StringHash, std::equal_to<>>;

// Coverage (0..1) of a pixel of a rounded corner box of size c, measured from the outer
// corner: inside the outer contour (radius r) and, for a stroke, outside the inner one
// (inset by sw, radius max(r − sw, 0)). Sampled 4×4 per pixel.
float corner_coverage(int px, int py, int r, int sw) {
  // Past the radius on either axis the edge is straight, so only the radius×radius square needs
  // the circle test, made around the point (radius, radius). For r = 1 without a stroke, 3 of the
  // 16 samples of pixel (0, 0) fall outside the circle, giving 13/16.
  auto inside_round = [](float u, float v, float radius) {
    if (u < 0 || v < 0) return false;
    if (u < radius && v < radius) {
      const float du = radius - u, dv = radius - v;
      return du * du + dv * dv <= radius * radius;
    }
    return true;
  };
  int hits = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      const float u = px + (sx + 0.5f) / 4, v = py + (sy + 0.5f) / 4;
      bool in = inside_round(u, v, static_cast<float>(r));
      if (in && sw > 0) {
        in = !inside_round(u - sw, v - sw, static_cast<float>(std::max(r - sw, 0)));
      }
      hits += in ? 1 : 0;
    }
  }
  return hits / 16.0f;
}

// A turned rounded rect, drawn whole from one texture so that no seams show between pieces.
struct ShapeKey {
  // All sizes are whole device pixels. Both colours are part of the key, because the texture holds
  // the finished colours and not a mask.
  int w, h, r, sw;
  uint32_t fill, stroke;  // 0xAARRGGBB, straight alpha
  auto operator<=>(const ShapeKey&) const = default;
};

uint32_t pack(SDL_Color c) {
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// Straight-alpha pixels of a w×h rounded rect: the stroke (inside the edge) over the fill.
SDL_Surface* rasterise_shape(const ShapeKey& k) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, k.w, k.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto channel = [](uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xFF); };
  const float fa0 = channel(k.fill, 24) / 255, sa0 = channel(k.stroke, 24) / 255;
  const int c = std::max(k.r, k.sw);
  for (int y = 0; y < k.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                            static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < k.w; ++x) {
      float fcov = 1, scov = 0;
      // Only the four c×c corner squares need sampling. Pixels of the other three are mirrored
      // into top-left coordinates: with w = 100 and c = 8, x = 99 becomes u = 0.
      if ((x < c || x >= k.w - c) && (y < c || y >= k.h - c)) {
        const int u = x < c ? x : k.w - 1 - x, v = y < c ? y : k.h - 1 - y;
        fcov = corner_coverage(u, v, k.r, 0);
        scov = k.sw > 0 ? corner_coverage(u, v, k.r, k.sw) : 0;
      } else if (k.sw > 0 && (x < k.sw || x >= k.w - k.sw || y < k.sw || y >= k.h - k.sw)) {
        scov = 1;
      }
      // The stroke is composited over the fill: a half-opaque stroke on an opaque fill gives a =
      // 0.5 + 1·0.5 = 1, with each colour weighing one half. Dividing by a below turns the
      // weighted sum back into straight alpha, which SDL_BLENDMODE_BLEND expects; the test on a
      // keeps that division from meeting zero.
      const float fa = fcov * fa0, sa = scov * sa0;
      const float a = sa + fa * (1 - sa);
      uint32_t px = 0;
      if (a > 0) {
        px = static_cast<uint32_t>(std::lround(a * 255)) << 24;
        for (int shift : {16, 8, 0}) {
          const float v =
              (channel(k.stroke, shift) * sa + channel(k.fill, shift) * fa * (1 - sa)) / a;
          px |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))) << shift;
        }
      }
      row[x] = px;
    }
  }
  return s;
}

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* sdl;
  ImageCache images;
  std::map<std::pair<FaceId, int>, TextMap> texts;  // by face and pixel size
  size_t text_count = 0;
  size_t rasterised = 0;
  std::map<std::pair<int, int>, SDL_Texture*> corners;  // (radius, stroke width; 0 = fill)
  SDL_Texture* white = nullptr;
  struct Shape {
    SDL_Texture* texture = nullptr;
    uint64_t used = 0;
  };
  std::map<ShapeKey, Shape> shapes;
  // Particle images turned in advance, by path, for the suffix `turned_suffix`; null where
  // the image cannot be read.
  std::unordered_map<std::string, std::unique_ptr<TurnedSprite>, StringHash, std::equal_to<>>
      turned;
  std::string turned_suffix;
  int64_t shape_pixels = 0;
  std::string_view suffix;
  float pixels_per_unit = 1;
  uint64_t frame = 0;
  SDL_Rect clip{0, 0, 0, 0};
  bool clipping = false;
  // The stage being drawn, and whether this frame has looked ahead for images to read.
  const Group* stage = nullptr;
  bool looked_ahead = false;

  explicit Impl(SDL_Renderer* r) : sdl(r), images(r) {}
  // Textures belong to the SDL renderer, so this must run before that renderer is destroyed. The
  // image cache looks after its own.
  ~Impl() {
    drop_texts();
    for (auto& [key, tex] : corners) SDL_DestroyTexture(tex);
    for (auto& [key, shape] : shapes) SDL_DestroyTexture(shape.texture);
    if (white) SDL_DestroyTexture(white);
  }

  // --- textures made here ---

  SDL_Texture* white_texture() {
    // A single white pixel, stretched and tinted by piece when a solid rect has to be turned,
    // which SDL's rect fill cannot do.
    if (white) return white;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    *static_cast<Uint32*>(s->pixels) = 0xFFFFFFFFu;
    white = SDL_CreateTextureFromSurface(sdl, s);
    SDL_FreeSurface(s);
    return white;
  }

  SDL_Texture* corner_texture(int r, int sw) {
    const auto key = std::make_pair(r, sw);
    if (auto it = corners.find(key); it != corners.end()) return it->second;
    // A stroke thicker than the radius reaches past the curve, so the mask must be as wide as the
    // larger of the two. Callers lay out their corners with the same maximum.
    const int c = std::max(r, sw);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c, c, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < c; ++y) {
      for (int x = 0; x < c; ++x) {
        const Uint32 a = to_byte(corner_coverage(x, y, r, sw));
        // Coverage goes into alpha over white, so colour modulation alone picks the colour. The
        // pitch is in bytes and is divided by 4 to index words.
        px[y * (s->pitch / 4) + x] = (a << 24) | 0x00FFFFFFu;
      }
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, s);
    SDL_FreeSurface(s);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    corners.emplace(key, tex);
    return tex;
  }

  SDL_Texture* shape_texture(const ShapeKey& key) {
    if (auto it = shapes.find(key); it != shapes.end()) {
      // The stamp makes a shape still being drawn the last candidate for eviction.
      it->second.used = frame;
      return it->second.texture;
    }
    // Turning shapes are few, but one growing in a tween is new every frame: keep at most 32
    // and 8 million pixels, dropping the least recently drawn.
    const int64_t pixels = int64_t{key.w} * key.h;
    // Room is made before the new shape is added. The emptiness test ends the loop for a shape
    // above the limit by itself: 4000×3000 is 12 million pixels, so it drops all the others and is
    // still made.
    while (!shapes.empty() && (shapes.size() >= 32 || shape_pixels + pixels > 8'000'000)) {
      auto oldest = std::min_element(
          shapes.begin(), shapes.end(),
          [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
      SDL_DestroyTexture(oldest->second.texture);
      shape_pixels -= int64_t{oldest->first.w} * oldest->first.h;
      shapes.erase(oldest);
    }
    SDL_Surface* s = rasterise_shape(key);
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, s);
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    shapes.emplace(key, Shape{tex, frame});
    shape_pixels += pixels;
    return tex;
  }

  const TextTexture* text_texture(std::string_view line, FaceId face, int pixel_size) {
    TextMap& map = texts[{face, pixel_size}];
    if (auto it = map.find(line); it != map.end()) {
      it->second.used = frame;
      return &it->second;
    }
    TTF_Font* font = fonts().font(face, pixel_size);
    if (!font) return nullptr;
    TextTexture t;
    const std::string text(line);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    ++rasterised;
    if (s) {
      t.texture = SDL_CreateTextureFromSurface(sdl, s);
      t.w = s->w;
      t.h = s->h;
      SDL_FreeSurface(s);
    }
    // A line with nothing to draw (zero width) is remembered too, so it is not tried again
    // every frame.
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    t.used = frame;
    ++text_count;
    return &map.emplace(text, t).first->second;
  }

  // Frees the textures before the maps that hold their only pointers are cleared. Used on
  // destruction and when the font face changes.
  void drop_texts() {
    for (auto& [size, map] : texts) {
      for (auto& [text, t] : map) {
        if (t.texture) SDL_DestroyTexture(t.texture);
      }
    }
    texts.clear();
    text_count = 0;
  }

  // Keeps the text textures bounded: once there are many, those not drawn this frame go.
  void trim_text_cache() {
    // Runs after the tree is drawn, when the lines in use carry the current frame number. A frame
    // that itself shows more than 1024 lines keeps them all, so the limit is a trigger and not a
    // hard cap.
    if (text_count <= 1024) return;
    for (auto& [size, map] : texts) {
      for (auto it = map.begin(); it != map.end();) {
        if (it->second.used != frame) {
          if (it->second.texture) SDL_DestroyTexture(it->second.texture);
          it = map.erase(it);
          --text_count;
        } else {
          ++it;
        }
      }
    }
  }

  // --- drawing pieces ---

  // Draws a piece given in the node's own unrotated pixel grid (origin at the node's
  // top-left, size W×H device pixels), textured, or solid with a null texture.
  void piece(const Frame& f, SDL_Texture* tex, const SDL_Rect* src, float x, float y, float w,
             float h, SDL_Color c, SDL_RendererFlip flip = SDL_FLIP_NONE) {
    if (w <= 0 || h <= 0) return;
    if (!tex && f.axis_aligned() && flip == SDL_FLIP_NONE) {
      // An opaque fill replaces what is under it: the same pixels as blending, without the cost.
      SDL_SetRenderDrawBlendMode(sdl, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
      const SDL_FRect dst{std::round(f.tx) + x, std::round(f.ty) + y, w, h};
      SDL_RenderFillRectF(sdl, &dst);
      return;
    }
    if (!tex) tex = white_texture();
    if (!tex) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    if (f.axis_aligned()) {
      const SDL_FRect dst{std::round(f.tx) + x, std::round(f.ty) + y, w, h};
      if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(sdl, tex, src, &dst);
      } else {
        SDL_RenderCopyExF(sdl, tex, src, &dst, 0, nullptr, flip);
      }
      return;
    }
    const SDL_FRect dst{f.tx + x, f.ty + y, w, h};
    const SDL_FPoint center{-x, -y};
    SDL_RenderCopyExF(sdl, tex, src, &dst, f.angle_deg(), &center, flip);
  }

  static SDL_Color color_of(Color c, float alpha) {
    return {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(c.a * alpha)};
  }

  // A rectangle of w×h units with corners of `radius` units: fill, then the stroke inside
  // the edge. Corners come from antialiased masks; edges and the middle are plain rects,
  // laid so that no two pieces overlap.
  void rounded(const Frame& f, float w, float h, float radius, Color fill, const Color* stroke,
               float stroke_width, float alpha) {
    const float s = f.scale();
    int W, H;
    if (f.axis_aligned()) {
      // The size is the distance between two rounded edges, not a rounded size, so nodes that
      // touch in units also touch in pixels. With tx = 10.4 and w·s = 20.3 the edges are 10 and
      // 31, giving W = 21, where rounding the width would give 20 and leave a gap.
      W = static_cast<int>(std::lround(f.tx + w * s) - std::lround(f.tx));
      H = static_cast<int>(std::lround(f.ty + h * s) - std::lround(f.ty));
    } else {
      W = static_cast<int>(std::lround(w * s));
      H = static_cast<int>(std::lround(h * s));
    }
    if (W <= 0 || H <= 0) return;
    const int half = std::min(W, H) / 2;
    const int R = std::clamp(static_cast<int>(std::lround(radius * s)), 0, half);
    const bool stroked = stroke && stroke_width > 0;
    // A stroke is at least one pixel wide, so a thin one does not vanish at low density. The upper
    // bound of at least 1 keeps the clamp's range valid when the rect is a single pixel across and
    // half is 0.
    const int SW =
        stroked ? std::clamp(static_cast<int>(std::lround(stroke_width * s)), 1, std::max(half, 1))
                : 0;
    // Turned pieces side by side would show seams, so a turned rect with corners or a stroke is
    // drawn from one texture. A plain turned rect is a single piece anyway and goes on below.
    if (!f.axis_aligned() && (R > 0 || stroked)) {
      // The node's alpha is left out of the key and applied as modulation, so a fade reuses one
      // texture instead of making a new one each frame.
      const ShapeKey key{
          W, H, R, SW, pack(color_of(fill, 1)), stroked ? pack(color_of(*stroke, 1)) : 0};
      if (SDL_Texture* tex = shape_texture(key)) {
        piece(f, tex, nullptr, 0, 0, static_cast<float>(W), static_cast<float>(H),
              SDL_Color{255, 255, 255, to_byte(alpha)});
      }
      return;
    }
    // The mask is the top-left corner; flips give the other three. `c` must equal the side of the
    // mask, or the copy would be stretched.
    auto corners4 = [&](int r, int sw, int c, SDL_Color col) {
      SDL_Texture* tex = corner_texture(r, sw);
      if (!tex) return;
      const float fc = static_cast<float>(c);
      piece(f, tex, nullptr, 0, 0, fc, fc, col);
      piece(f, tex, nullptr, W - fc, 0, fc, fc, col, SDL_FLIP_HORIZONTAL);
      piece(f, tex, nullptr, 0, H - fc, fc, fc, col, SDL_FLIP_VERTICAL);
      piece(f, tex, nullptr, W - fc, H - fc, fc, fc, col,
            static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    };
    const SDL_Color fc = color_of(fill, alpha);
    if (fc.a > 0) {
      if (R == 0) {
        piece(f, nullptr, nullptr, 0, 0, W, H, fc);
      } else {
        // A full-height middle column, then two side columns between the corners. For 100×40 with
        // R = 8 these are 84×40 at x = 8 and two of 8×24 at y = 8. An overlap would blend twice
        // and show as a darker patch when the fill is translucent.
        corners4(R, 0, R, fc);
        piece(f, nullptr, nullptr, R, 0, W - 2 * R, H, fc);
        piece(f, nullptr, nullptr, 0, R, R, H - 2 * R, fc);
        piece(f, nullptr, nullptr, W - R, R, R, H - 2 * R, fc);
      }
    }
    if (!stroked) return;
    const SDL_Color sc = color_of(*stroke, alpha);
    if (sc.a == 0) return;
    // The four edge strips run between corner squares of side C. For 100×40 with R = 8 and SW = 2,
    // the top strip is 84×2 from x = 8 and the left one 2×24 from y = 8. With R = 0 the squares
    // are solid and C equals SW.
    const int C = std::max(R, SW);
    if (R > 0) {
      corners4(R, SW, C, sc);
    } else {
      piece(f, nullptr, nullptr, 0, 0, C, C, sc);
      piece(f, nullptr, nullptr, W - C, 0, C, C, sc);
      piece(f, nullptr, nullptr, 0, H - C, C, C, sc);
      piece(f, nullptr, nullptr, W - C, H - C, C, C, sc);
    }
    piece(f, nullptr, nullptr, C, 0, W - 2 * C, SW, sc);
    piece(f, nullptr, nullptr, C, H - SW, W - 2 * C, SW, sc);
    piece(f, nullptr, nullptr, 0, C, SW, H - 2 * C, sc);
    piece(f, nullptr, nullptr, W - SW, C, SW, H - 2 * C, sc);
  }

  void image(const Frame& f, std::string_view path, float w, float h, float alpha,
             BlendMode blend) {
    const float s = f.scale();
    const float W = f.axis_aligned() ? std::round(f.tx + w * s) - std::round(f.tx) : w * s;
    const float H = f.axis_aligned() ? std::round(f.ty + h * s) - std::round(f.ty) : h * s;
    if (!looked_ahead && !images.has(path, suffix)) look_ahead();
    const ImageCache::Image& img = images.get(path, suffix);
    SDL_Texture* tex = img.texture ? img.texture : images.placeholder();
    if (!tex) return;
    const SDL_BlendMode mode =
        img.texture && blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(tex, mode);
    piece(f, tex, nullptr, 0, 0, W, H, SDL_Color{255, 255, 255, to_byte(alpha)});
    if (mode != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }

  void text(const Frame& f, const TextNode& node, float alpha) {
    const SDL_Color c = color_of(node.color, alpha);
    if (c.a == 0 || node.text().empty()) return;
    const TextLayout& layout = layout_text(node.text(), node.font_size(), node.wrap_width());
    const float s = f.scale();
    const int wanted = font_pixel_size(node.font_size(), s);
    const int size = std::min(wanted, kMaxFontPixels);
    const float k = static_cast<float>(wanted) / static_cast<float>(size);  // 1 unless huge
    const float align = node.align == TextAlign::Center  ? 0.5f
                        : node.align == TextAlign::Right ? 1.0f
                                                         : 0.0f;
    // `layout` may be dropped by the next layout_text call, which text_texture never makes.
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& line = layout.lines[i];
      if (line.text.empty()) continue;
      const TextTexture* t = text_texture(line.text, layout.face, size);
      if (!t) return;  // no face
      if (!t->texture) continue;
      const float x = std::round((layout.w - line.w) * align * s);
      const float y = std::round(layout.line_height * static_cast<float>(i) * s);
      piece(f, t->texture, nullptr, x, y, static_cast<float>(t->w) * k,
            static_cast<float>(t->h) * k, c);
    }
  }

  // The turns of a particle image; null when it cannot be read (it is then drawn as any
  // image, the placeholder).
  const TurnedSprite* turned_sprite(std::string_view path) {
    if (turned_suffix != suffix) {
      turned.clear();
      turned_suffix = std::string(suffix);
    }
    if (auto it = turned.find(path); it != turned.end()) return it->second.get();
    std::unique_ptr<TurnedSprite> sprite;
    if (SDL_Surface* source = images.read(path, suffix)) {
      sprite = std::make_unique<TurnedSprite>(sdl, source, kTurnedPixels);
      SDL_FreeSurface(source);
    }
    return turned.emplace(std::string(path), std::move(sprite)).first->second.get();
  }

  // Each particle an upright copy of its image's nearest turn, scaled about its centre.
  void particles(const Frame& parent_frame, const EmitterNode& e, float alpha) {
    const ParticleType& type = e.type;
    const TurnedSprite* sprite = turned_sprite(type.image);
    const float s = parent_frame.scale(), frame_angle = parent_frame.angle_deg();
    const SDL_BlendMode mode =
        type.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const Particle& p : e.particles()) {
      const float a = alpha * std::clamp(p.alpha, 0.0f, 1.0f);
      if (a <= 0 || p.scale <= 0) continue;
      if (!sprite) {
        const Frame f =
            parent_frame.then(p.x, p.y, p.rotation, p.scale).offset(-type.w / 2, -type.h / 2);
        image(f, type.image, type.w, type.h, a, type.blend);
        continue;
      }
      const TurnedSprite::Turn& t = sprite->nearest(p.rotation + frame_angle);
      if (!t.texture) continue;
      const Point at = parent_frame.map(p.x, p.y);
      const float box = type.w * p.scale * s;  // the image's width in device pixels
      const SDL_FRect dst{at.x + t.x * box, at.y + t.y * box, t.w * box, t.h * box};
      if (dst.w < 0.5f || dst.h < 0.5f) continue;
      SDL_SetTextureBlendMode(t.texture, mode);
      SDL_SetTextureAlphaMod(t.texture, to_byte(a));
      SDL_RenderCopyF(sdl, t.texture, nullptr, &dst);
    }
  }

  // --- the tree ---

  // At the frame's first image not at hand: every image the frame will draw that is not at
  // hand either, in the order they come, to be read beside this thread while it draws.
  void look_ahead() {
    looked_ahead = true;
    if (!stage) return;
    std::vector<std::string> paths;
    gather_images(*stage, 1, paths);
    images.read_ahead(std::move(paths), suffix);
  }

  // The tree walked as `node` walks it (clips aside: what a clip hides is read all the same).
  void gather_images(const Node& n, float parent_alpha, std::vector<std::string>& paths) {
    if (!n.visible) return;
    const float alpha = parent_alpha * n.alpha;
    if (alpha <= 0 || n.scale == 0) return;
    if (const auto* g = dynamic_cast<const Group*>(&n)) {
      for (const auto& child : g->children()) gather_images(*child, alpha, paths);
    } else if (const auto* img = dynamic_cast<const ImageNode*>(&n)) {
      if (!images.has(img->path, suffix) &&
          std::find(paths.begin(), paths.end(), img->path) == paths.end())
        paths.push_back(img->path);
    }
  }

  void node(const Node& n, const Frame& parent, float parent_alpha) {
    if (!n.visible) return;
    const float alpha = parent_alpha * n.alpha;
    // Groups come first because they take no anchor offset: their children are placed from the
    // group's own origin.
    if (const auto* g = dynamic_cast<const Group*>(&n)) {
      group(*g, parent.then(n.x, n.y, n.rotation, n.scale), alpha);
      return;
    }
    if (alpha <= 0 || n.scale == 0) return;
    if (const auto* e = dynamic_cast<const EmitterNode*>(&n)) {
      // Particles live in the emitter's parent's coordinates: they stay where they were born.
      particles(parent, *e, alpha);
      return;
    }
    const Frame f =
        parent.then(n.x, n.y, n.rotation, n.scale).offset(-n.anchor_x * n.w, -n.anchor_y * n.h);
    // Tested before the plain rect, so that a node matching both types keeps its radius.
    if (const auto* r = dynamic_cast<const RoundedRectNode*>(&n)) {
      rounded(f, r->w, r->h, r->radius, r->fill, r->stroke ? &*r->stroke : nullptr, r->stroke_width,
              alpha);
    } else if (const auto* rect = dynamic_cast<const RectNode*>(&n)) {
      rounded(f, rect->w, rect->h, 0, rect->fill, rect->stroke ? &*rect->stroke : nullptr,
              rect->stroke_width, alpha);
    } else if (const auto* img = dynamic_cast<const ImageNode*>(&n)) {
      image(f, img->path, img->w, img->h, alpha, img->blend);
    } else if (const auto* t = dynamic_cast<const TextNode*>(&n)) {
      text(f, *t, alpha);
    }
  }

  void group(const Group& g, const Frame& f, float alpha) {
    if (alpha <= 0 || g.scale == 0) return;
    const SDL_Rect saved = clip;
    const bool saved_on = clipping;
    if (g.clip) {
      const Rect& c = *g.clip;
      // SDL clips to upright rects only, so the clip becomes the bounding box of the four mapped
      // corners. In a turned group it is larger than the asked rect: 100×100 turned by 45° clips
      // to about 141×141.
      const Point p[4] = {f.map(c.x, c.y), f.map(c.right(), c.y), f.map(c.x, c.bottom()),
                          f.map(c.right(), c.bottom())};
      float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
      for (const Point& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      SDL_Rect r{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
      r.w = static_cast<int>(std::lround(x1)) - r.x;
      r.h = static_cast<int>(std::lround(y1)) - r.y;
      // A nested clip can only narrow the one around it. The early returns come before `clip` is
      // changed, so they have nothing to restore.
      if (clipping) {
        SDL_Rect both;
        if (!SDL_IntersectRect(&clip, &r, &both)) return;
        r = both;
      }
      if (r.w <= 0 || r.h <= 0) return;
      clip = r;
      clipping = true;
      SDL_RenderSetClipRect(sdl, &clip);
    }
    for (const auto& child : g.children()) node(*child, f, alpha);
    // Siblings drawn after this group must see the clip that was in force before it.
    if (g.clip) {
      clip = saved;
      clipping = saved_on;
      SDL_RenderSetClipRect(sdl, clipping ? &clip : nullptr);
    }
  }
};

Renderer::Renderer(SDL_Renderer* sdl) : impl_(std::make_unique<Impl>(sdl)) {}
Renderer::~Renderer() = default;

void Renderer::set_resource_dir(std::filesystem::path dir) {
  impl_->images.set_resource_dir(std::move(dir));
}

size_t Renderer::image_count() const {
  return impl_->images.size();
}
size_t Renderer::text_texture_count() const {
  return impl_->text_count;
}
size_t Renderer::text_lines_rasterised() const {
  return impl_->rasterised;
}

void Renderer::draw(const Group& stage, const Display& display, Color background) {
  Impl& d = *impl_;
  ++d.frame;
  d.suffix = display.image_suffix();
  d.pixels_per_unit = display.pixels_per_unit();
  d.clipping = false;
  SDL_RenderSetClipRect(d.sdl, nullptr);
  SDL_SetRenderDrawBlendMode(d.sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(d.sdl, to_byte(background.r), to_byte(background.g), to_byte(background.b),
                         255);
  SDL_RenderClear(d.sdl);
  // Content (0, 0) sits at the letterbox margin.
  Frame screen;
  screen.a = display.pixels_per_unit();
  screen.tx = display.ox() * screen.a;
  screen.ty = display.oy() * screen.a;
  d.stage = &stage;
  d.looked_ahead = false;
  d.node(stage, screen, 1);
  d.images.end_read_ahead();
  d.stage = nullptr;
  SDL_RenderFlush(d.sdl);
  d.trim_text_cache();
}

}  // namespace engine::render
