/*
 * Holds resource paths as compile-time constants of two kinds: complete paths, usable as they
 * stand, and starts that per_language() completes with a language code and the extension. The
 * arrays at the end gather both kinds, with the language codes, so that a caller can go through
 * every path without knowing the single names. Only the hand-written entries tie a constant to its
 * array, so a new image takes two edits here: the constant and its place in kFixed or
 * kPerLanguage.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

// Every image the app names, in one place, but for the games' logos, which their catalogue
// entries name: the code takes its paths from here, and the resource test walks these lists
// (and the catalogue's logos) to check the built resource directory.
namespace data::img {

// Tab bar.
inline constexpr std::string_view tab_home = "assets/tabhome.png";
inline constexpr std::string_view tab_home_down = "assets/tabhome-down.png";
inline constexpr std::string_view tab_info = "assets/tabInfo.png";
inline constexpr std::string_view tab_info_down = "assets/tabInfo-down.png";
inline constexpr std::string_view tab_fee = "assets/tabFee.png";
inline constexpr std::string_view tab_fee_down = "assets/tabFee-down.png";
inline constexpr std::string_view tab_analysis = "assets/tabAnalyis.png";
inline constexpr std::string_view tab_analysis_down = "assets/tabAnalyis-down.png";
inline constexpr std::string_view tab_search = "assets/tabSearch.png";
inline constexpr std::string_view tab_search_down = "assets/tabSearch-down.png";
// Neither this path nor tab_cold has a "-down" partner, unlike the five pairs above.
inline constexpr std::string_view tab_hot = "assets/tabhot.png";
inline constexpr std::string_view tab_cold = "assets/tabcold.png";
// Table masks.
inline constexpr std::string_view mask_370 = "assets/mask-320x370.png";
inline constexpr std::string_view mask_430 = "assets/mask-320x430.png";

// Balls, badges, panels.
inline constexpr std::string_view circle_yellow = "images/circle_yellow.png";
// Not an alias of circle_yellow: the two constants name different files, so one cannot stand in
// for the other.
inline constexpr std::string_view yellow_circle = "images/yellow_circle.png";
inline constexpr std::string_view blue_circle = "images/blue_circle.png";
inline constexpr std::string_view red = "images/red.png";
inline constexpr std::string_view panel = "images/panel.png";
inline constexpr std::string_view btn_orange = "images/btn_orange.png";
inline constexpr std::string_view share = "images/share.png";
inline constexpr std::string_view share_ovr = "images/share_ovr.png";
inline constexpr std::string_view colored_stars = "images/colored_stars.png";

// Buttons and banners.
inline constexpr std::string_view banner_black = "button/banner_black.png";
inline constexpr std::string_view banner_gold = "button/banner_gold.png";
inline constexpr std::string_view btn_prize = "button/btn_prize.png";
inline constexpr std::string_view btn_check = "button/btn_check.png";
inline constexpr std::string_view btn_check_ovr = "button/btn_check_ovr.png";
inline constexpr std::string_view btn_save = "button/btn_save.png";
inline constexpr std::string_view btn_save_ovr = "button/btn_save_ovr.png";
inline constexpr std::string_view btn_refresh = "button/btn_refresh.png";
inline constexpr std::string_view btn_refresh_ovr = "button/btn_refresh_ovr.png";
inline constexpr std::string_view btn_check_icon = "button/btn_check_icon.png";
inline constexpr std::string_view btn_delete_icon = "button/btn_delete_icon.png";

// The app's icon, at the root of the resources.
inline constexpr std::string_view icon = "Icon.png";

// Images that carry text exist once per language: start + language code + ".png".
inline constexpr std::string_view btn_back_ = "button/btn_back_";
// The underscore that ends these constants and their text marks an unfinished path: used without
// per_language(), it names no ".png" file.
inline constexpr std::string_view btn_lucky_ = "button/btn_lucky_";
inline constexpr std::string_view btn_lucky_ovr_ = "button/btn_lucky_ovr_";
inline constexpr std::string_view txt_cold_num_ = "images/txt_cold_num_";
inline constexpr std::string_view txt_hot_num_ = "images/txt_hot_num_";
inline constexpr std::string_view even_num_ = "images/even_num_";
inline constexpr std::string_view odd_num_ = "images/odd_num_";

// Joins the parts without checking them: per_language(btn_back_, "en") gives
// "button/btn_back_en.png", and a code outside kLanguages still gives a path, though one the lists
// here do not cover. The result owns its text, so a view taken of it must not outlive it.
inline std::string per_language(std::string_view start, std::string_view lang) {
  std::string path(start);
  path += lang;
  path += ".png";
  return path;
}

// The codes go into file names letter for letter, capitals and hyphen included. Each is wrapped in
// std::string_view because the array takes its element type from its entries: bare literals would
// make it an array of const char*.
inline constexpr std::array kLanguages{std::string_view("en"), std::string_view("zh-Hant"),
                                       std::string_view("zh-Hans")};

// The length is deduced too, so leaving a constant out still compiles; the image would merely go
// unseen by whatever walks this list.
inline constexpr std::array kFixed{
    tab_home, tab_home_down, tab_info, tab_info_down, tab_fee, tab_fee_down, tab_analysis,
    tab_analysis_down, tab_search, tab_search_down, tab_hot, tab_cold, mask_370, mask_430,
    circle_yellow, yellow_circle, blue_circle, red, panel, btn_orange, share, share_ovr,
    colored_stars, banner_black, banner_gold, btn_prize, btn_check, btn_check_ovr, btn_save,
    btn_save_ovr, btn_refresh, btn_refresh_ovr, btn_check_icon, btn_delete_icon, icon};

// Kept apart from kFixed because an entry here stands for one file per language: seven starts and
// three languages make 21 paths.
inline constexpr std::array kPerLanguage{btn_back_, btn_lucky_, btn_lucky_ovr_, txt_cold_num_,
                                         txt_hot_num_, even_num_, odd_num_};

}  // namespace data::img
