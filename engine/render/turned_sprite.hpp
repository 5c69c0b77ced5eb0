#pragma once
#include <array>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::render {

// An image turned in advance to a fixed set of angles, each copy cut down to the part it
// paints. A particle is then drawn as an upright, scaled copy of the turn nearest its angle:
// SDL's software renderer turns a texture anew for every copy it draws turned (a scratch
// surface, a rotation, a blend), which a thousand particles a frame cannot afford, and an
// upright copy blends only the painted part, not the whole box.
class TurnedSprite {
 public:
  static constexpr int kTurns = 48;  // 7.5 degrees apart

  // The turns of `source` (any pixel format), made at most `max_pixels` wide: a larger
  // source is sampled down as it is turned. Null textures where the renderer made none.
  TurnedSprite(SDL_Renderer* sdl, SDL_Surface* source, int max_pixels);
  ~TurnedSprite();
  TurnedSprite(const TurnedSprite&) = delete;
  TurnedSprite& operator=(const TurnedSprite&) = delete;

  struct Turn {
    SDL_Texture* texture = nullptr;  // null: this turn paints nothing
    // The painted part's box, as fractions of the source's size, from the source's centre.
    float x = 0, y = 0, w = 0, h = 0;
  };
  // The turn nearest `degrees` clockwise.
  const Turn& nearest(float degrees) const;
  // Pixels of every turn's texture together (for the cache's bound).
  long pixels() const { return pixels_; }

 private:
  std::array<Turn, kTurns> turns_{};
  long pixels_ = 0;
};

}  // namespace engine::render
