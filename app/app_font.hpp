#pragma once
#include <filesystem>
#include <string_view>

#include "engine/render/font.hpp"

namespace app {

// The app's own face for a language: the subset of Noto Sans CJK Bold that the build cuts with
// every character of the app's texts (resources/fonts), in its Simplified forms for Simplified
// Chinese and its Traditional forms otherwise.
struct AppFont {
  std::filesystem::path file;
  engine::render::HanForms forms;
};
AppFont app_font(const std::filesystem::path& resources, std::string_view lang);

}  // namespace app
