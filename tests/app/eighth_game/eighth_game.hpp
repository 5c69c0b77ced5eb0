#pragma once
// An eighth game, added the way a new game is: one catalogue entry (and its resources, which
// the test writes beside the app's). The app runs with it through its own small main().
#include <span>

#include "data/catalogue.hpp"
#include "data/image_names.hpp"

namespace eighth_game {

inline constexpr data::GameEntry kEntry{
    .draw_type = 1011,  // past a gap, and clear of the codes real games take
    .game = "Daily Eight",
    .logo = "logo/daily8.png",
    .logo_size = {60, 40},
    .selector_button = "btn_daily8",
    .results = {.cache = "daily8_data_info.json", .log_name = "daily8_data_info"},
    .prizes = {.cache = "daily8_data_prize_info.json", .log_name = "daily8_data_prize_info"},
    .hot = {.cache = "hot_daily8.json", .loaded = false},
    .main_count = 8,
    .supps_count = 1,
    .history_main_count = 8,
    .main_ball = data::img::circle_yellow,
    .supps_ball = data::img::blue_circle,
    .prize_supps_ball = data::img::blue_circle,
    .latest = {.height = 100},
    .prize_overlay = "scr_daily8_prizeinfo",
    .prize_table = {.ball = 33, .combination = "Win  +  Supps"},
    .schedule_line = "Every day"};

// The app's seven games, then this one.
std::span<const data::GameEntry> catalogue();

}  // namespace eighth_game
