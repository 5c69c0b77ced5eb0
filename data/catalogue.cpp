/*
 * Holds the constant table of games and answers questions about it. One span, current, names the
 * table in use: the built-in one, unless use_catalogue has swapped in another. game, games and
 * feeds read that span on each call and hand out pointers or views into the table, never copies,
 * so the table must outlive whatever they return. request_path uses only the entry it is given, so
 * a swap does not affect it. Nothing here locks, so a swap must not overlap a read on another
 * thread.
 */
#include "data/catalogue.hpp"

#include <array>
#include <utility>

#include "data/image_names.hpp"

namespace data {
namespace {

// Schedule line shared by Super 66 and Keno, shown in place of a draw day.
constexpr std::string_view kAvailability = "Result availiability on the Evening";
// Combination heading for the two games with one supplementary, Powerball and Pools. Games with
// two take the heading below, and Super 66, with none, leaves it empty and so has no such column.
constexpr std::string_view kPbHeading = "Win  +   Pb";
constexpr std::string_view kSuppsHeading = "Win  +  Supps";

// The seeds' draw days and prize divisions.
using std::chrono::Monday, std::chrono::Tuesday, std::chrono::Wednesday, std::chrono::Thursday,
    std::chrono::Saturday;
// SeedHistory keeps only a span of these days, so the arrays stand at namespace scope, where they
// last for the whole run. With two draw days a week this game seeds 208 draws, which covers the
// same 104 weeks as the 104 draws of the weekly games.
constexpr std::chrono::weekday kMondayWednesday[] = {Monday, Wednesday};
constexpr std::chrono::weekday kTuesday[] = {Tuesday};
constexpr std::chrono::weekday kThursday[] = {Thursday};
// Shared by Saturday Lotto, Super 66 and Pools.
constexpr std::chrono::weekday kSaturday[] = {Saturday};
// Each row is the sign, the separate supplementary part, the dividend in cents and the typical
// number of winners: 100000000 is 1,000,000.00 with about 4 winners. The supplementary is written
// inside the sign here ("5 + 1"), so the second field stays empty and no comb_supps is written.
// Monday & Wednesday Lotto and Saturday Lotto share this table, so a change reaches the seeds of
// both.
constexpr SeedDivision kLotto6Divisions[] = {
    {"6", "", 100000000, 4}, {"5 + 1", "", 1200000, 10}, {"5", "", 250000, 300},
    {"4", "", 3500, 15000},  {"3 + 1", "", 2500, 18000}, {"1 + 2", "", 1600, 50000}};
// Here the supplementary match has its own field, so "5", "1" means five main numbers and the
// Powerball. Rows run by falling dividend, not by count of main numbers: "3" with "1" pays 4500
// cents and stands above a plain "4" at 3000. The first prize, 3000000000 cents, is more than a
// 32-bit int can hold, which is why prize_cents is 64 bits wide.
constexpr SeedDivision kPowerballDivisions[] = {
    {"6", "1", 3000000000, 1}, {"6", "", 10000000, 2},  {"5", "1", 1000000, 30},
    {"5", "", 350000, 500},    {"4", "1", 15000, 2000}, {"3", "1", 4500, 40000},
    {"4", "", 3000, 30000},    {"2", "1", 1500, 200000}};
// Seven main numbers are drawn, so the top sign is "7" where the six-number games start at "6".
constexpr SeedDivision kOzLottoDivisions[] = {{"7", "", 1500000000, 1},   {"6 + 1", "", 2500000, 8},
                                              {"6", "", 500000, 200},     {"5 + 1", "", 30000, 900},
                                              {"5", "", 5000, 10000},     {"4", "", 4500, 90000},
                                              {"3 + 1", "", 1200, 200000}};
// The first dividend is worked out at compile time: 2500000000 / 100 gives 25000000 cents, or
// 250,000.00. The signs count digits, and the second field stays empty because the game has no
// supplementaries.
constexpr SeedDivision kSuper66Divisions[] = {{"6 digits", "", 2500000000 / 100, 1},
                                              {"5 digits", "", 666600, 3},
                                              {"4 digits", "", 6600, 40},
                                              {"3 digits", "", 2000, 500},
                                              {"2 digits", "", 600, 5000}};
// Five divisions: three numbers alone win nothing.
constexpr SeedDivision kPoolsDivisions[] = {{"6", "", 100000000, 1},
                                            {"5", "1", 400000, 6},
                                            {"5", "", 120000, 60},
                                            {"4", "", 3000, 900},
                                            {"3", "1", 1200, 3000}};

// Entries must stay in ascending draw_type, because games() and feeds() promise code order and
// simply follow the table. Designated initializers have to follow the order of GameEntry's fields,
// and a field left out keeps its default, which is how a game says it lacks something: Pools sets
// no pad_max, so on_number_pad() is false. Keep the array size in step with the entries: too small
// does not compile, while too large adds a blank entry with draw_type 0.
constexpr std::array<GameEntry, 7> kGames{{
    {.draw_type = 1,
     .game = "Powerball",
     .message_name = "PowerBall",
     .share_name = "Powerball",
     .logo = "logo/powerball.png",
     .logo_size = {120, 60},
     .selector_button = "btn_powerball",
     .results = {.cache = "powerball_data_info.json", .log_name = "powerball_data_info"},
     .prizes = {.cache = "powerball_data_prize_info.json", .log_name = "powerball_data_prize_info"},
     .hot = {.cache = "hot_powerball.json"},
     .main_count = 6,
     .supps_count = 1,  // the Powerball
     .history_main_count = 6,
     .main_ball = img::circle_yellow,
     .supps_ball = img::blue_circle,
     .prize_supps_ball = img::blue_circle,
     .latest = {.height = 80, .one_line = true},
     .prize_overlay = "scr_powerball_prizeinfo",
     .prize_table = {.combination = kPbHeading},
     .check_list = "check_lotto_draw",
     .fav_check_list = "check_fav_lotto_draw",
     .pad_max = 40,
     .max_marks = 6,
     .min_marks_to_check = 6,
     .lucky_pick_count = 6,
     .save_failure_key = "Can't Save PowerBall!",
     .limit_message_key = "Select more than 6 numbers",
     .schedule_line = "Every Thursday",
     .seed = {.draws = 104,
              .days = kThursday,
              .latest_draw_no = 1140,
              .highest = 40,
              .supps_highest = 20,
              .divisions = kPowerballDivisions}},
    {.draw_type = 2,
     .game = "Monday & Wednesday Lotto",
     .message_name = "Monday & Wednesday Lotto",
     .logo = "logo/monwedlotto.png",
     .logo_size = {60, 40},
     .selector_button = "btn_monwed",
     .results = {.cache = "monwed_lotto_data_info.json",
                 .log_name = "monwed_lotto_data",
                 .path = "/lumbora/data/drawresult.php"},
     .prizes = {.cache = "monwed_lotto_data_prize_info.json",
                .log_name = "monwed_lotto_data_prize_info"},
     .hot = {.cache = "hot_monwed.json"},
     .requested_last = true,
     .main_count = 6,
     .supps_count = 2,
     .history_main_count = 6,
     .main_ball = img::circle_yellow,
     .supps_ball = img::yellow_circle,
     .prize_supps_ball = img::blue_circle,
     .latest = {.height = 100},
     .prize_overlay = "scr_monwedlotto_prizeinfo",
     .prize_table = {.combination = kSuppsHeading},
     .check_list = "check_lotto_draw",
     .fav_check_list = "check_fav_lotto_draw",
     .pad_max = 45,
     .max_marks = 6,
     .min_marks_to_check = 6,
     .lucky_pick_count = 6,
     .save_failure_key = "Can't Save Monday & Wednesday Lotto!",
     .limit_message_key = "Select more than 6 numbers",
     .schedule_line = "Monday and Wednesday",
     .seed = {.draws = 208,
              .days = kMondayWednesday,
              .latest_draw_no = 3722,
              .highest = 45,
              .divisions = kLotto6Divisions}},
    {.draw_type = 3,
     .game = "Oz Lotto",
     .message_name = "OZ Lotto",
     .logo = "logo/ozlotto.png",
     .logo_size = {50, 40},
     .selector_button = "btn_ozlotto",
     .results = {.cache = "ozlotto_data_info.json", .log_name = "ozlotto_data_info"},
     .prizes = {.cache = "ozlotto_data_prize_info.json", .log_name = "ozlotto_data_prize_info"},
     .hot = {.cache = "hot_ozlotto.json", .loaded = false},  // no screen shows them
     .main_count = 7,
     .supps_count = 2,
     .history_main_count = 7,
     .main_ball = img::circle_yellow,
     .supps_ball = img::yellow_circle,
     .prize_supps_ball = img::blue_circle,
     .latest = {.height = 100},
     .prize_overlay = "scr_ozlotto_prizeinfo",
     .prize_table = {.ball = 33, .combination = kSuppsHeading},  // nine balls fill the frame
     .check_list = "check_lotto_draw",
     .fav_check_list = "check_fav_lotto_draw",
     .pad_max = 45,
     .max_marks = 7,
     .min_marks_to_check = 6,
     .lucky_pick_count = 7,
     .save_failure_key = "Can't Save OZ Lotto!",
     .limit_message_key = "Select more than 7 numbers",
     .schedule_line = "Every Tuesday night,",
     .seed = {.draws = 104,
              .days = kTuesday,
              .latest_draw_no = 1257,
              .highest = 45,
              .divisions = kOzLottoDivisions}},
    {.draw_type = 4,
     .game = "Saturday Lotto",
     .message_name = "Saturday Lotto",
     .logo = "logo/satlotto.png",
     .logo_size = {60, 40},
     .selector_button = "btn_satlotto",
     .results = {.cache = "sat_lotto_data_info.json", .log_name = "sat_lotto_data_info"},
     .prizes = {.cache = "sat_lotto_data_prize_info.json", .log_name = "satlotto_data_prize_info"},
     .hot = {.cache = "hot_sat_lotto.json", .loaded = false},  // no screen shows them
     .main_count = 6,
     .supps_count = 2,
     .history_main_count = 6,
     .main_ball = img::circle_yellow,
     .supps_ball = img::yellow_circle,
     .prize_supps_ball = img::blue_circle,
     .latest = {.height = 100},
     .prize_overlay = "scr_satlotto_prizeinfo",
     .prize_table = {.combination = kSuppsHeading},
     .check_list = "check_lotto_draw",
     .fav_check_list = "check_fav_lotto_draw",
     .pad_max = 45,
     .max_marks = 6,
     .min_marks_to_check = 6,
     .lucky_pick_count = 6,
     .save_failure_key = "Can't Save Saturday Lotto!",
     .limit_message_key = "Select more than 6 numbers",
     .schedule_line = "Saturday",
     .seed = {.draws = 104,
              .days = kSaturday,
              .latest_draw_no = 3838,
              .highest = 45,
              .divisions = kLotto6Divisions}},
    // Super 66: six digits by position, one per digit row of the pad, no supplementaries;
    // digits come from a lucky pick only, so there is no limit message.
    {.draw_type = 5,
     .game = "Super 66",
     .message_name = "Super66",
     .logo = "logo/super66.png",
     .logo_size = {50, 40},
     .selector_button = "btn_supper66",
     .results = {.cache = "super66_data_info.json", .log_name = "super66_data_info"},
     .prizes = {.cache = "super66_data_prize_info.json", .log_name = "super66_data_prize_info"},
     .hot = {.cache = "hot_super66_lotto.json", .loaded = false},  // no screen shows them
     .main_count = 6,
     .digits = true,
     .history_main_count = 5,
     .main_ball = img::circle_yellow,
     .latest = {.height = 80},
     .prize_overlay = "scr_super66_prizeinfo",
     .prize_table = {},
     .check_list = "check_lotto_draw",
     .fav_check_list = "check_fav_lotto_draw",
     .pad_max = 9,
     .max_marks = 6,
     .min_marks_to_check = 6,
     .lucky_pick_count = 6,
     .save_failure_key = "Can't Save Super66!",
     .schedule_line = kAvailability,
     .seed = {.draws = 104,
              .days = kSaturday,
              .latest_draw_no = 3838,
              .lowest = 0,
              .highest = 9,
              .divisions = kSuper66Divisions}},
    // Pools: named only by its logo, not on the number pad, never a favourite.
    {.draw_type = 6,
     .game = "Pools",
     .logo = "logo/pools.png",
     .logo_size = {70, 40},
     .selector_button = "btn_pool",
     .results = {.cache = "pool_data_info.json", .log_name = "pool_data_info"},
     .prizes = {.cache = "pool_data_prize_info.json", .log_name = "pool_data_prize_info"},
     .hot = {.cache = "hot_pool_lotto.json", .loaded = false},  // no screen shows them
     .main_count = 6,
     .supps_count = 1,
     .history_main_count = 6,
     .main_ball = img::circle_yellow,
     .supps_ball = img::blue_circle,
     .prize_supps_ball = img::blue_circle,
     .latest = {.height = 80},
     .prize_overlay = "scr_pool_prizeinfo",
     .prize_table = {.sa_winners = false, .combination = kPbHeading},
     .schedule_line = "Based on results of soccer matches",
     .seed = {.draws = 104,
              .days = kSaturday,
              .latest_draw_no = 3920,
              .highest = 38,
              .divisions = kPoolsDivisions}},
    // Keno: results only.
    {.draw_type = 7,
     .game = "Keno",
     .message_name = "Keno",
     .logo = "logo/keno.png",
     .logo_size = {60, 40},
     .selector_button = "btn_keno",
     .results = {.cache = "keno_data_info.json"},  // its answers log no count
     .main_count = 20,
     .history_main_count = 20,
     .block_columns = 5,
     .main_ball = img::circle_yellow,
     .latest = {.height = 160},
     .history_row_height = 150,
     .check_list = "check_keno_draw",
     .fav_check_list = "check_fav_keno_draw",
     .pad_max = 80,
     .max_marks = 10,
     .min_marks_to_check = 10,
     .lucky_pick_count = 10,
     .save_failure_key = "Can't Save Keno!",
     .limit_message_key = "Select more than 10 numbers",
     .schedule_line = kAvailability,
     .seed = {.draws = 480,
              .seconds_apart = 210,  // a draw every three and a half minutes
              .newer_factor = 4,
              .latest_draw_no = 612734,
              .highest = 80}},
}};

// The catalogue in use: constant-initialized, so that other files may read it as they start.
constinit std::span<const GameEntry> current = kGames;

}  // namespace

// Searches by code instead of indexing, since codes need not run from 1 without gaps. Were two
// entries to share a code, the first would win.
const GameEntry* game(int draw_type) {
  for (const GameEntry& entry : current) {
    // The loop variable is a reference, so this is the address of the table's own entry and stays
    // good as long as the table does. With a copy in the loop it would dangle.
    if (entry.draw_type == draw_type) return &entry;
  }
  // Reached with the built-in table for codes such as 0 or 8, so a caller with an unchecked code
  // must test for null.
  return nullptr;
}

// A view taken before a swap goes on showing the earlier table; call again afterwards to see the
// new one.
std::span<const GameEntry> games() {
  return current;
}

// Only the span is stored, so the caller's array, and the text its entries point to, must live
// until another table is put in its place.
std::span<const GameEntry> use_catalogue(std::span<const GameEntry> games) {
  // Stores the new span and returns the old one, so passing the returned value back in restores
  // the earlier table.
  return std::exchange(current, games);
}

// Feeds marked loaded = false are included, because load_caches seeds their files before skipping
// them. With the built-in table this gives seven results feeds but six each for prizes and hot
// numbers, as Keno names only a results cache.
std::vector<FeedOf> feeds(FeedKind kind) {
  std::vector<FeedOf> out;
  for (const GameEntry& entry : current) {
    // Each item points at a real entry, which FeedOf::feed() relies on, as it dereferences the
    // pointer without a test.
    if (entry.feed(kind).exists()) out.push_back({&entry, kind});
  }
  return out;
}

// Does not ask whether the game has the feed: Keno's prizes would still get a path. Callers choose
// existing feeds first, for example through feeds().
std::string request_path(const GameEntry& game, FeedKind kind) {
  const Feed& feed = game.feed(kind);
  // An entry's own path is sent exactly as written, with no code added, so it must already carry
  // any query it needs. Only the results of Monday & Wednesday Lotto use this; that game's prizes
  // and hot numbers take the common paths below.
  if (!feed.path.empty()) return std::string(feed.path);
  const std::string code = std::to_string(game.draw_type);
  switch (kind) {
    case FeedKind::results:
      return "/lumbora/data/aus_draw_result_by_type.php?&draw_type=" + code;
    case FeedKind::prizes:
      // Ends with the bare code, so that the draw number can be appended as one more parameter.
      return "/lumbora/data/get_prize_info.php?&draw_type=" + code;
    // Hot numbers leave the switch for the final return, so the function returns a string on every
    // route. With no default case, a compiler that checks switches over enums can point out a
    // newly added kind.
    case FeedKind::hot:
      break;
  }
  return "/lumbora/hotcoldnumber.php?&draw_type=" + code;
}

}  // namespace data
