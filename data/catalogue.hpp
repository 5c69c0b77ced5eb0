#pragma once
#include <span>
#include <string_view>

#include "data/stores.hpp"

namespace data {

// The size of a picture as drawn, in content units (the artwork's own proportions).
struct ArtSize {
  float w = 0, h = 0;
};

// How the Last Draw screen shows a game's latest draw.
struct LatestPanel {
  float height = 0;       // 80, 100 or 160 units
  bool one_line = false;  // draw number and date share the top line (Powerball)
};

// A game's prize overlay: which value columns its table has and how big its ball row is.
struct PrizeTable {
  float ball = 35;                    // size of the balls in the ball row
  bool sa_winners = true;             // a "SA Winners" column (comb_win)
  std::string_view combination = {};  // heading of the combination column, "" for none
};

// Everything per game that more than one module relies on. One constant entry per draw_type;
// an entry names only what its game has, everything else keeps the defaults below (no store,
// no file, not on the number pad).
struct GameEntry {
  int draw_type = 0;                      // 1 Powerball ... 7 Keno
  std::string_view game = {};             // "Powerball", "Monday & Wednesday Lotto", ...
  std::string_view message_name = {};     // in messages: "PowerBall", ... ("" for Pools)
  std::string_view share_name = {};       // in the share text: "Powerball" for 1, else ""
  std::string_view logo = {};             // "logo/powerball.png", ...
  ArtSize logo_size = {};                 // the logo artwork's size: 120 × 60 for Powerball
  std::string_view selector_button = {};  // its logo button in the game selectors

  // Stores and cache files of the three feeds. A feed the game lacks has a null member and
  // an empty file name.
  DrawList Stores::*results_store = nullptr;
  std::string_view results_cache = {};       // "powerball_data_info.json", ...
  std::string_view results_store_name = {};  // "powerball_data_info" (the feed's log line)
  PrizeList Stores::*prize_store = nullptr;
  std::string_view prize_cache = {};
  std::string_view prize_store_name = {};  // "satlotto_data_prize_info" for 4 (its log line)
  HotList Stores::*hot_store = nullptr;
  std::string_view hot_cache = {};

  // Shape of a draw.
  int main_count = 0;   // 6, 7, 6 digits, or 20
  int supps_count = 0;  // 0, 1 or 2
  bool digits = false;  // Super 66: six digits 0 to 9, by position
  // Main numbers the Result and Analysis lists show: all but Super 66's sixth digit.
  int history_main_count = 0;
  // Balls to a line where a draw is shown as a block (Keno's 4 × 5 on the Last Draw and
  // Result screens); 0 for one line.
  int block_columns = 0;
  std::string_view main_ball = {};   // "images/circle_yellow.png"
  std::string_view supps_ball = {};  // on the Last Draw, Result, Analysis screens, check lists
  std::string_view prize_supps_ball = {};  // on the prize overlay: always "images/blue_circle.png"

  LatestPanel latest = {};        // its panel on the Last Draw screen
  float history_row_height = 60;  // its rows on the Result and Analysis screens

  // Overlays ("" where the game has none).
  std::string_view prize_overlay = {};  // "scr_powerball_prizeinfo", ...
  PrizeTable prize_table = {};
  std::string_view check_list = {};      // "check_lotto_draw" / "check_keno_draw"
  std::string_view fav_check_list = {};  // "check_fav_lotto_draw" / "check_fav_keno_draw"

  // Number pad (0 where not offered).
  int pad_max = 0;    // highest number offered: 40, 45, 80 (9 for Super 66's digit rows)
  int max_marks = 0;  // most numbers that can be marked
  int min_marks_to_check = 0;
  int lucky_pick_count = 0;
  std::string_view save_failure_key = {};   // translations key: "Can't Save PowerBall!", ...
  std::string_view limit_message_key = {};  // "Select more than 6 numbers", ...

  std::string_view schedule_line = {};  // "Every Thursday", ...

  bool has_prizes() const { return prize_store != nullptr; }
  bool has_hot_numbers() const { return hot_store != nullptr; }
  bool on_number_pad() const { return pad_max > 0; }
};

// The entry of a game code, or null for codes outside 1 to 7.
const GameEntry* game(int draw_type);
// All seven, in code order.
std::span<const GameEntry> games();

}  // namespace data
