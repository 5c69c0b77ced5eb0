#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/geometry.hpp"

struct SDL_Renderer;

namespace engine {
class Group;
class Display;
}  // namespace engine

namespace engine::render {

// Draws a display tree through an SDL_Renderer: the one drawing code of every backend.
// It keeps the textures it makes (images, text lines, corner masks) for the renderer's life.
class Renderer {
 public:
  explicit Renderer(SDL_Renderer* sdl);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the whole screen into the current render target, which has the device's pixel
  // size: the background everywhere (letterbox margins included), then the stage.
  void draw(const Group& stage, const Display& display, Color background);

  // Where image paths that are not absolute are found. Unset: the working directory.
  void set_resource_dir(std::filesystem::path dir);

  // Cache sizes, for tests and benchmarks.
  size_t image_count() const;
  size_t text_texture_count() const;
  // Text lines turned into pixels so far: a frame that adds none drew only cached texts.
  size_t text_lines_rasterised() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
