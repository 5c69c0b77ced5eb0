#pragma once
#include <filesystem>

struct SDL_Surface;

namespace engine {

// Writes a surface as a PNG, through a temporary file renamed into place, so that a failed
// write never leaves a half file under the asked name. Logs why when it fails.
bool save_png(SDL_Surface* surface, const std::filesystem::path& png);

}  // namespace engine
