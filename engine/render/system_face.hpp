#pragma once
#include <optional>
#include <string_view>

#include "engine/render/font.hpp"

namespace engine::render {

// The face fontconfig answers for texts of `forms` that need every character of `needed`: the
// bold Noto Sans CJK face of those forms when it has them, else the face nearest to it that
// has them all. Nothing when no installed face has them all, or fontconfig cannot start (said
// in `why`). fontconfig is started for the question and stopped after it: a run asks only for
// a text its own face cannot draw, which is rare.
std::optional<FontFace> find_system_face(HanForms forms, std::u32string_view needed,
                                         std::string& why);

}  // namespace engine::render
