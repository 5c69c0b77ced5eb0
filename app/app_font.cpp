/*
 * Pairs a font file with its Han forms; any code but "zh-Hans", "en" included, gets the
 * Traditional pair.
 */
#include "app/app_font.hpp"

namespace app {

AppFont app_font(const std::filesystem::path& resources, std::string_view lang) {
  using engine::render::HanForms;
  if (lang == "zh-Hans")
    return {resources / "fonts" / "NotoSansCJK-Bold-SC.otf", HanForms::Simplified};
  return {resources / "fonts" / "NotoSansCJK-Bold-TC.otf", HanForms::Traditional};
}

}  // namespace app
