/*
 * Pins down the table that describes the seven lottery games, which are looked up by a code from 1
 * to 7. The expected values are written out again here rather than derived from the catalogue, so
 * a change to an entry has to be made in both places. The first three tests go through tables with
 * one row for each game; the later ones check the lookup's limits, the log names, and that no two
 * feeds share a store or a cache file. An empty string or a zero in a row means that the game
 * lacks that feature.
 */
#include "data/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using data::game;
using data::Stores;

// The rows fill these fields by position, and many neighbours have the same type. Two strings or
// two numbers swapped in a row would still compile, so keep the order here and in the table in
// step.
struct Expected {
  int code;
  std::string_view message_name, logo, results_cache, prize_cache, hot_cache;
  int main_count, supps_count;
  std::string_view supps_ball, prize_overlay, check_list;
  int pad_max, max_marks, min_marks, lucky;
  std::string_view schedule;
};

// Two rows lack whole features. Code 6 has no message name, no check list and zeros for the number
// pad; code 7 has no prize cache and no hot numbers. Code 3 is the only one whose largest number
// of marks, 7, differs from the 6 needed to check.
const Expected kExpected[] = {
    {1, "PowerBall", "logo/powerball.png", "powerball_data_info.json",
     "powerball_data_prize_info.json", "hot_powerball.json", 6, 1, "images/blue_circle.png",
     "scr_powerball_prizeinfo", "check_lotto_draw", 40, 6, 6, 6, "Every Thursday"},
    {2, "Monday & Wednesday Lotto", "logo/monwedlotto.png", "monwed_lotto_data_info.json",
     "monwed_lotto_data_prize_info.json", "hot_monwed.json", 6, 2, "images/yellow_circle.png",
     "scr_monwedlotto_prizeinfo", "check_lotto_draw", 45, 6, 6, 6, "Monday and Wednesday"},
    {3, "OZ Lotto", "logo/ozlotto.png", "ozlotto_data_info.json", "ozlotto_data_prize_info.json",
     "hot_ozlotto.json", 7, 2, "images/yellow_circle.png", "scr_ozlotto_prizeinfo",
     "check_lotto_draw", 45, 7, 6, 7, "Every Tuesday night,"},
    {4, "Saturday Lotto", "logo/satlotto.png", "sat_lotto_data_info.json",
     "sat_lotto_data_prize_info.json", "hot_sat_lotto.json", 6, 2, "images/yellow_circle.png",
     "scr_satlotto_prizeinfo", "check_lotto_draw", 45, 6, 6, 6, "Saturday"},
    {5, "Super66", "logo/super66.png", "super66_data_info.json", "super66_data_prize_info.json",
     "hot_super66_lotto.json", 6, 0, "", "scr_super66_prizeinfo", "check_lotto_draw", 9, 6, 6, 6,
     "Result availiability on the Evening"},
    {6, "", "logo/pools.png", "pool_data_info.json", "pool_data_prize_info.json",
     "hot_pool_lotto.json", 6, 1, "images/blue_circle.png", "scr_pool_prizeinfo", "", 0, 0, 0, 0,
     "Based on results of soccer matches"},
    {7, "Keno", "logo/keno.png", "keno_data_info.json", "", "", 20, 0, "", "", "check_keno_draw",
     80, 10, 10, 10, "Result availiability on the Evening"},
};

TEST(GameCatalogue, EveryGameHasTheValuesTheScreensUse) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(e.code);
    const data::GameEntry* g = game(e.code);
    // Stops the test here, since the lines below dereference the entry.
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->draw_type, e.code);
    EXPECT_EQ(g->message_name, e.message_name);
    EXPECT_EQ(g->logo, e.logo);
    EXPECT_EQ(g->results_cache, e.results_cache);
    EXPECT_EQ(g->prize_cache, e.prize_cache);
    EXPECT_EQ(g->hot_cache, e.hot_cache);
    // A game has prizes exactly when it names a prize cache, and the next line holds the same for
    // hot numbers. Code 7 names neither, so both must be false.
    EXPECT_EQ(g->has_prizes(), !e.prize_cache.empty());
    EXPECT_EQ(g->has_hot_numbers(), !e.hot_cache.empty());
    EXPECT_EQ(g->main_count, e.main_count);
    EXPECT_EQ(g->supps_count, e.supps_count);
    // True for code 5 alone.
    EXPECT_EQ(g->digits, e.code == 5);
    EXPECT_EQ(g->main_ball, "images/circle_yellow.png");
    EXPECT_EQ(g->supps_ball, e.supps_ball);
    EXPECT_EQ(g->prize_overlay, e.prize_overlay);
    EXPECT_EQ(g->check_list, e.check_list);
    // Code 6 is the only game off the number pad, in line with the zeros in its row.
    EXPECT_EQ(g->on_number_pad(), e.code != 6);
    EXPECT_EQ(g->pad_max, e.pad_max);
    EXPECT_EQ(g->max_marks, e.max_marks);
    EXPECT_EQ(g->min_marks_to_check, e.min_marks);
    EXPECT_EQ(g->lucky_pick_count, e.lucky);
    EXPECT_EQ(g->schedule_line, e.schedule);
    // The key is built from the message name, as in "Can't Save PowerBall!" for code 1. Code 6 has
    // no name and is skipped here; its empty key is checked in the next test.
    if (!e.message_name.empty()) {
      EXPECT_EQ(g->save_failure_key, "Can't Save " + std::string(e.message_name) + "!");
    }
  }
}

TEST(GameCatalogue, ShareNamePrizeBallsFavouriteListsAndLimitMessages) {
  struct Row {
    int code;
    std::string_view share_name, prize_supps_ball, fav_check_list, limit_message_key;
  };
  // The number in a limit message is the game's max_marks: 7 for code 3, 10 for code 7, 6 for
  // codes 1, 2 and 4. Change the two together. Codes 2 to 4 show blue balls here, although their
  // results use yellow ones, so the two fields cannot be merged.
  const Row rows[] = {
      {1, "Powerball", "images/blue_circle.png", "check_fav_lotto_draw",
       "Select more than 6 numbers"},
      {2, "", "images/blue_circle.png", "check_fav_lotto_draw", "Select more than 6 numbers"},
      {3, "", "images/blue_circle.png", "check_fav_lotto_draw", "Select more than 7 numbers"},
      {4, "", "images/blue_circle.png", "check_fav_lotto_draw", "Select more than 6 numbers"},
      {5, "", "", "check_fav_lotto_draw", ""},  // digits come from a lucky pick only
      {6, "", "images/blue_circle.png", "", ""},
      {7, "", "", "check_fav_keno_draw", "Select more than 10 numbers"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Dereferenced without a check, so the rows may only use codes from 1 to 7.
    const data::GameEntry& g = *game(r.code);
    EXPECT_EQ(g.share_name, r.share_name);
    EXPECT_EQ(g.prize_supps_ball, r.prize_supps_ball);
    EXPECT_EQ(g.fav_check_list, r.fav_check_list);
    EXPECT_EQ(g.limit_message_key, r.limit_message_key);
  }
  EXPECT_EQ(game(6)->save_failure_key, "");  // Pools is never saved
}

TEST(GameCatalogue, WhatTheScreensDrawOfEachGame) {
  struct Row {
    int code;
    float logo_w, logo_h;
    std::string_view button;
    int history_main, block_columns;
    float latest_height;
    bool one_line;
    float history_row;
    float prize_ball;
    bool sa_winners;
    std::string_view combination;
  };
  // The history count is a value of its own and need not equal main_count: code 5 has 5 here and 6
  // in the first table. The last three values of code 7 only fill the row, since they are not
  // compared for a game without prizes.
  const Row rows[] = {
      {1, 120, 60, "btn_powerball", 6, 0, 80, true, 60, 35, true, "Win  +   Pb"},
      {2, 60, 40, "btn_monwed", 6, 0, 100, false, 60, 35, true, "Win  +  Supps"},
      {3, 50, 40, "btn_ozlotto", 7, 0, 100, false, 60, 33, true, "Win  +  Supps"},
      {4, 60, 40, "btn_satlotto", 6, 0, 100, false, 60, 35, true, "Win  +  Supps"},
      {5, 50, 40, "btn_supper66", 5, 0, 80, false, 60, 35, true, ""},
      {6, 70, 40, "btn_pool", 6, 0, 80, false, 60, 35, false, "Win  +   Pb"},
      {7, 60, 40, "btn_keno", 20, 5, 160, false, 150, 35, true, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    const data::GameEntry& g = *game(r.code);
    EXPECT_FLOAT_EQ(g.logo_size.w, r.logo_w);
    EXPECT_FLOAT_EQ(g.logo_size.h, r.logo_h);
    EXPECT_EQ(g.selector_button, r.button);
    EXPECT_EQ(g.history_main_count, r.history_main);
    EXPECT_EQ(g.block_columns, r.block_columns);
    EXPECT_FLOAT_EQ(g.latest.height, r.latest_height);
    EXPECT_EQ(g.latest.one_line, r.one_line);
    EXPECT_FLOAT_EQ(g.history_row_height, r.history_row);
    // The prize table's values matter only for games with prizes, so code 7 is passed over.
    if (g.has_prizes()) {
      EXPECT_FLOAT_EQ(g.prize_table.ball, r.prize_ball);
      EXPECT_EQ(g.prize_table.sa_winners, r.sa_winners);
      EXPECT_EQ(g.prize_table.combination, r.combination);
    }
  }
}

TEST(GameCatalogue, CodesOutsideOneToSevenHaveNoEntry) {
  // Codes just below and just above the range, a negative one and a distant one all give null, not
  // a neighbouring entry.
  for (int code : {-1, 0, 8, 100}) EXPECT_EQ(game(code), nullptr) << code;
  ASSERT_EQ(data::games().size(), 7u);
  // The entries lie in the order of their codes: index 0 holds code 1 and index 6 holds code 7.
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(data::games()[i].draw_type, static_cast<int>(i) + 1);
}

TEST(GameCatalogue, EachStoreAndCacheFileBelongsToOneGameAndFeed) {
  // Every store a feed fills is a different field, and every cache file a different name:
  // a mix-up would make one game's answer overwrite another's data.
  std::set<const void*> stores;
  // Sets drop duplicates, so two feeds sharing a store or a file name would leave a set smaller
  // than the count of feeds.
  std::set<std::string_view> files;
  Stores s;
  int feeds = 0;
  for (const auto& g : data::games()) {
    // The entry holds a pointer to a member of Stores. Applied to one object, it gives an address
    // that can be compared whatever the type of the store.
    stores.insert(&(s.*g.results_store));
    files.insert(g.results_cache);
    ++feeds;
    // Only games with the feature are counted; otherwise the empty names would enter the set as if
    // they were files.
    if (g.has_prizes()) stores.insert(&(s.*g.prize_store)), files.insert(g.prize_cache), ++feeds;
    if (g.has_hot_numbers()) stores.insert(&(s.*g.hot_store)), files.insert(g.hot_cache), ++feeds;
  }
  // Seven feeds of results, six of prizes and six of hot numbers: code 7 has only the first kind.
  EXPECT_EQ(feeds, 19);
  EXPECT_EQ(stores.size(), 19u);
  EXPECT_EQ(files.size(), 19u);
  // The sizes alone would not notice two games with their stores swapped, so one store of each
  // kind is also checked by name.
  EXPECT_EQ(&(s.*game(2)->hot_store), &s.hot_monwed);
  EXPECT_EQ(&(s.*game(4)->prize_store), &s.sat_lotto_data_prize_info);
  EXPECT_EQ(&(s.*game(7)->results_store), &s.keno_data_info);
}

// The log names follow no single pattern, so they cannot be derived from the cache names: code 2
// lacks the "_info" ending that code 6 has, and code 4 writes "satlotto" where its file has
// "sat_lotto".
TEST(GameCatalogue, LogNamesOfTheFeeds) {
  EXPECT_EQ(game(2)->results_store_name, "monwed_lotto_data");
  EXPECT_EQ(game(4)->prize_store_name, "satlotto_data_prize_info");
  EXPECT_EQ(game(6)->results_store_name, "pool_data_info");
}

}  // namespace
