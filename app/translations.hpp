#pragma once
#include <map>
#include <string>
#include <string_view>

namespace app {

// One row of the string table: the text in each language the app speaks.
struct TranslationRow {
  std::string_view en, zh_hant, zh_hans;
  // The text for a language code ("en", "zh-Hant", "zh-Hans"); English for any other.
  std::string_view in(std::string_view code) const;
};

// The UI string table, by key. Keys and English texts differ in several rows. The rows of the
// save failures ("Can't Save PowerBall!", ...) are made from the game catalogue.
extern const std::map<std::string_view, TranslationRow, std::less<>> translations;

// The text of a key in the current language `lang`. A key missing from the table gives the
// key itself, so a mistake shows up on screen instead of as an empty label.
std::string tr(std::string_view key);

// An image that carries text, once per language: start + lang + ".png".
std::string lang_image(std::string_view start);

}  // namespace app
