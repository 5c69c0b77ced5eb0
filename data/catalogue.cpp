/*
 * Keeps one constant row per game and hands rows out by game code, so that other code can serve a
 * game without a switch on its code. Rows hold pointers to members of Stores, not lists: a caller
 * applies one to its own Stores object, as FeedClient does with stores_.*entry.results_store. The
 * lookup goes by position and not by the draw_type in the row, so rows must stay in code order
 * without gaps.
 */
#include "data/catalogue.hpp"

#include <array>

#include "data/image_names.hpp"

namespace data {
namespace {

// Fills a text field for something the game lacks. In Keno's row it stands beside null prize and
// hot members; has_prizes() and has_hot_numbers() test those pointers, not the text.
constexpr std::string_view kNone{};
// Shared by the rows of Super 66 and Keno, so a change of wording reaches both.
constexpr std::string_view kAvailability = "Result availiability on the Evening";

// One game per block, in the order of the fields of GameEntry.
// clang-format off
constexpr std::array<GameEntry, 7> kGames{{
    {1, "Powerball", "PowerBall", "Powerball", img::logo_powerball,
     &Stores::powerball_data_info, "powerball_data_info.json", "powerball_data_info",
     &Stores::powerball_data_prize_info, "powerball_data_prize_info.json",
     "powerball_data_prize_info", &Stores::hot_powerball, "hot_powerball.json",
     6, 1, false, img::circle_yellow, img::blue_circle, img::blue_circle,
     "scr_powerball_prizeinfo", "check_lotto_draw", "check_fav_lotto_draw",
     40, 6, 6, 6, "Can't Save PowerBall!", "Select more than 6 numbers",
     "Every Thursday"},
    {2, "Monday & Wednesday Lotto", "Monday & Wednesday Lotto", kNone, img::logo_monwedlotto,
     &Stores::monwed_lotto_data_info, "monwed_lotto_data_info.json", "monwed_lotto_data",
     &Stores::monwed_lotto_data_prize_info, "monwed_lotto_data_prize_info.json",
     "monwed_lotto_data_prize_info", &Stores::hot_monwed, "hot_monwed.json",
     6, 2, false, img::circle_yellow, img::yellow_circle, img::blue_circle,
     "scr_monwedlotto_prizeinfo", "check_lotto_draw", "check_fav_lotto_draw",
     45, 6, 6, 6, "Can't Save Monday & Wednesday Lotto!", "Select more than 6 numbers",
     "Monday and Wednesday"},
    {3, "Oz Lotto", "OZ Lotto", kNone, img::logo_ozlotto,
     &Stores::ozlotto_data_info, "ozlotto_data_info.json", "ozlotto_data_info",
     &Stores::ozlotto_data_prize_info, "ozlotto_data_prize_info.json",
     "ozlotto_data_prize_info", &Stores::hot_ozlotto, "hot_ozlotto.json",
     7, 2, false, img::circle_yellow, img::yellow_circle, img::blue_circle,
     "scr_ozlotto_prizeinfo", "check_lotto_draw", "check_fav_lotto_draw",
     45, 7, 6, 7, "Can't Save OZ Lotto!", "Select more than 7 numbers",
     "Every Tuesday night,"},
    {4, "Saturday Lotto", "Saturday Lotto", kNone, img::logo_satlotto,
     &Stores::sat_lotto_data_info, "sat_lotto_data_info.json", "sat_lotto_data_info",
     &Stores::sat_lotto_data_prize_info, "sat_lotto_data_prize_info.json",
     "satlotto_data_prize_info", &Stores::hot_sat_lotto, "hot_sat_lotto.json",
     6, 2, false, img::circle_yellow, img::yellow_circle, img::blue_circle,
     "scr_satlotto_prizeinfo", "check_lotto_draw", "check_fav_lotto_draw",
     45, 6, 6, 6, "Can't Save Saturday Lotto!", "Select more than 6 numbers",
     "Saturday"},
    // Super 66: six digits by position, one per digit row of the pad, no supplementaries.
    {5, "Super 66", "Super66", kNone, img::logo_super66,
     &Stores::super66_data_info, "super66_data_info.json", "super66_data_info",
     &Stores::super66_data_prize_info, "super66_data_prize_info.json",
     "super66_data_prize_info", &Stores::hot_super66_lotto, "hot_super66_lotto.json",
     6, 0, true, img::circle_yellow, kNone, kNone,
     "scr_super66_prizeinfo", "check_lotto_draw", "check_fav_lotto_draw",
     9, 6, 6, 6, "Can't Save Super66!", kNone,
     kAvailability},
    // Pools: named only by its logo, not on the number pad, never a favourite.
    {6, "Pools", kNone, kNone, img::logo_pools,
     &Stores::pool_data_info, "pool_data_info.json", "pool_data_info",
     &Stores::pool_data_prize_info, "pool_data_prize_info.json",
     "pool_data_prize_info", &Stores::hot_pool_lotto, "hot_pool_lotto.json",
     6, 1, false, img::circle_yellow, img::blue_circle, img::blue_circle,
     "scr_pool_prizeinfo", kNone, kNone,
     0, 0, 0, 0, kNone, kNone,
     "Based on results of soccer matches"},
    // Keno: results only.
    {7, "Keno", "Keno", kNone, img::logo_keno,
     &Stores::keno_data_info, "keno_data_info.json", "keno_data_info",
     nullptr, kNone, kNone, nullptr, kNone,
     20, 0, false, img::circle_yellow, kNone, kNone,
     kNone, "check_keno_draw", "check_fav_keno_draw",
     80, 10, 10, 10, "Can't Save Keno!", "Select more than 10 numbers",
     kAvailability},
}};
// clang-format on

}  // namespace

// fetch_prizes() counts on the null to turn down an unknown code. request() uses the entry without
// a test, so a code must have been settled before it gets there.
const GameEntry* game(int draw_type) {
  // The upper bound follows the table: an eighth row would make code 8 valid with no change here.
  // Zero and negative codes must go before the subtraction below, which would wrap them to a huge
  // index.
  if (draw_type < 1 || draw_type > static_cast<int>(kGames.size())) return nullptr;
  // Codes start at 1 and slots at 0: code 1 is slot 0, code 7 is slot 6. The table lives as long
  // as the program, so the pointer stays valid and nobody frees it.
  return &kGames[static_cast<size_t>(draw_type - 1)];
}

// A view of the table itself, not a copy; the row at index i has code i + 1.
std::span<const GameEntry> games() { return kGames; }

}  // namespace data
