#pragma once
#include <span>
#include <string_view>

#include "data/stores.hpp"

namespace data {

// Everything per game that more than one module relies on. One constant entry per draw_type.
struct GameEntry {
  int draw_type;                  // 1 Powerball ... 7 Keno
  std::string_view game;          // "Powerball", "Monday & Wednesday Lotto", ...
  std::string_view message_name;  // in messages: "PowerBall", ... ("" for Pools)
  std::string_view share_name;    // in the share text: "Powerball" for 1, else ""
  std::string_view logo;          // "logo/powerball.png", ...

  // Stores and cache files of the three feeds. A feed the game lacks has a null member and
  // an empty file name.
  DrawList Stores::*results_store;
  std::string_view results_cache;  // "powerball_data_info.json", ...
  std::string_view results_store_name;  // "powerball_data_info" (the feed's log line)
  PrizeList Stores::*prize_store;
  std::string_view prize_cache;
  std::string_view prize_store_name;    // "satlotto_data_prize_info" for 4 (its log line)
  HotList Stores::*hot_store;
  std::string_view hot_cache;

  // Shape of a draw.
  int main_count;      // 6, 7, 6 digits, or 20
  int supps_count;     // 0, 1 or 2
  bool digits;         // Super 66: six digits 0 to 9, by position
  std::string_view main_ball;         // "images/circle_yellow.png"
  std::string_view supps_ball;        // on the Last Draw, Result, Analysis screens, check lists
  std::string_view prize_supps_ball;  // on the prize overlay: always "images/blue_circle.png"

  // Overlays ("" where the game has none).
  std::string_view prize_overlay;     // "scr_powerball_prizeinfo", ...
  std::string_view check_list;        // "check_lotto_draw" / "check_keno_draw"
  std::string_view fav_check_list;    // "check_fav_lotto_draw" / "check_fav_keno_draw"

  // Number pad (0 where not offered).
  int pad_max;          // highest number offered: 40, 45, 80 (9 for Super 66's digit rows)
  int max_marks;        // most numbers that can be marked
  int min_marks_to_check;
  int lucky_pick_count;
  std::string_view save_failure_key;  // translations key: "Can't Save PowerBall!", ...
  std::string_view limit_message_key; // "Select more than 6 numbers", ...

  std::string_view schedule_line;     // "Every Thursday", ...

  bool has_prizes() const { return prize_store != nullptr; }
  bool has_hot_numbers() const { return hot_store != nullptr; }
  bool on_number_pad() const { return pad_max > 0; }
};

// The entry of a game code, or null for codes outside 1 to 7.
const GameEntry* game(int draw_type);
// All seven, in code order.
std::span<const GameEntry> games();

}  // namespace data
