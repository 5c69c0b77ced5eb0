#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The three feeds of the results server.
enum class FeedKind { results, prizes, hot };
inline constexpr FeedKind kFeedKinds[] = {FeedKind::results, FeedKind::prizes, FeedKind::hot};
// Whether init_data asks for a kind of feed of every game at start-up; the prizes are those of
// one draw, which the prize button asks for.
constexpr bool fetched_at_start(FeedKind kind) {
  return kind != FeedKind::prizes;
}

// One feed of one game: the store it fills (a list in myapp, data::Stores), that store's cache
// file in the documents folder, whose seed of the same name ships among the resources, and what
// its requests and answers say. init_data fetches the results and hot numbers of every game;
// the prize button fetches the prizes of one draw.
struct Feed {
  std::string_view cache = {};     // "powerball_data_info.json"; "" where the game lacks the feed
  std::string_view log_name = {};  // an answer put in its store logs "NAME:COUNT"; "" for none
  std::string_view path = {};      // its request's path and query, when not its feed's own
  bool loaded = true;              // read into its store at start-up; false: only seeded

  constexpr bool exists() const { return !cache.empty(); }
  // The store's name, which its cache file carries before ".json" ("hot_monwed").
  constexpr std::string_view store() const { return cache.substr(0, cache.rfind(".json")); }
};

// A prize division as the seed generator writes it.
struct SeedDivision {
  std::string_view sign, supps;  // the winning combination; supps "": no comb_supps
  int64_t prize_cents = 0;       // a typical dividend
  int winners_scale = 0;         // a typical number of winners
};

// What tools/seedgen needs to write a game's seed caches (the app reads none of it): a history
// of draws up to the seeds' last day, drawn from the game's barrels, its prize divisions, and
// hot numbers counted from the draws.
struct SeedHistory {
  int draws = 0;                                    // draws in the seed
  std::span<const std::chrono::weekday> days = {};  // draw days; none: every `seconds_apart`
  int seconds_apart = 0;
  int newer_factor = 1;         // draws per step of --newer (Keno's come every few minutes)
  int64_t latest_draw_no = 0;   // the number of the seed's latest draw
  int lowest = 1, highest = 0;  // the main barrel (digit games: each digit's)
  // The supplementaries' own barrel, 1 to this (the Powerball); 0: drawn from what the main
  // numbers leave of the main barrel.
  int supps_highest = 0;
  std::span<const SeedDivision> divisions = {};
};

// Everything per game that more than one module relies on. One constant entry per draw_type;
// an entry names only what its game has, everything else keeps the defaults below (no feed, not
// on the number pad). The table of entries is the one place that knows the games: the feed
// client, the start-up loader, the sweep of temporary files, the seeds and their generator,
// the results server, the translations of the save failures and the screens loop over it.
struct GameEntry {
  int draw_type = 0;                      // 1 Powerball ... 7 Keno: ascending, not always 1 to N
  std::string_view game = {};             // "Powerball", "Monday & Wednesday Lotto", ...
  std::string_view message_name = {};     // in messages: "PowerBall", ... ("" for Pools)
  std::string_view share_name = {};       // in the share text: "Powerball" for 1, else ""
  std::string_view logo = {};             // "logo/powerball.png", ...
  ArtSize logo_size = {};                 // the logo artwork's size: 120 × 60 for Powerball
  std::string_view selector_button = {};  // its logo button in the game selectors

  // Its feeds; one the game lacks has no cache file.
  Feed results = {}, prizes = {}, hot = {};
  // init_data asks for the game's feeds after every other game's (their order is by code).
  bool requested_last = false;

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
  // A favourite that cannot be saved: the English text and its key in translations, which
  // gives every game the same Chinese text ("Can't Save PowerBall!", ...).
  std::string_view save_failure_key = {};
  std::string_view limit_message_key = {};  // "Select more than 6 numbers", ...

  std::string_view schedule_line = {};  // "Every Thursday", ...

  SeedHistory seed = {};  // how tools/seedgen writes its seed caches

  constexpr bool has_prizes() const { return prizes.exists(); }
  constexpr bool has_hot_numbers() const { return hot.exists(); }
  constexpr bool on_number_pad() const { return pad_max > 0; }
  constexpr const Feed& feed(FeedKind kind) const {
    return kind == FeedKind::results ? results : kind == FeedKind::prizes ? prizes : hot;
  }
};

// The entry of a game code, or null for a code no game has.
const GameEntry* game(int draw_type);
// Every game, in code order.
std::span<const GameEntry> games();

// A test's own catalogue (the games, and one more) in the place of the app's, from now until
// it is put back: the previous one is returned. Set before a run begins, never during one.
std::span<const GameEntry> use_catalogue(std::span<const GameEntry> games);

// One game's feed of a kind.
struct FeedOf {
  const GameEntry* game = nullptr;
  FeedKind kind = FeedKind::results;
  const Feed& feed() const { return game->feed(kind); }
};
// The feeds of a kind that the games have, in code order.
std::vector<FeedOf> feeds(FeedKind kind);

// Where a feed's request goes: its path and query as sent (a prize request then adds
// "&draw_no=" and the draw number). The code is the game's draw_type, in decimal.
std::string request_path(const GameEntry& game, FeedKind kind);

}  // namespace data
