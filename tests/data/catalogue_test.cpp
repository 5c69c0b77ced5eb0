// The catalogue as a table: what a slip in one entry would break elsewhere. The values the
// screens show are checked where they are shown (the screens' and the checking tests), the
// requests and log lines by the feed test, the files by the start-up and seed tests.
#include "data/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/stores.hpp"

namespace {

using data::FeedKind;
using data::game;

TEST(GameCatalogue, CodesAscendAndEachFindsItsOwnEntry) {
  int before = 0;
  for (const data::GameEntry& g : data::games()) {
    EXPECT_GT(g.draw_type, before) << "codes must ascend: the screens list the games in order";
    before = g.draw_type;
    EXPECT_EQ(game(g.draw_type), &g);
  }
  for (int code : {-1, 0, 10000}) EXPECT_EQ(game(code), nullptr) << code;
}

TEST(GameCatalogue, EachStoreCacheFileAndOverlayBelongsToOneGame) {
  // A name given twice would make one game's answer overwrite another's data, or one game's
  // overlay open for another.
  std::set<std::string_view> files, overlays, buttons;
  for (const data::GameEntry& g : data::games()) {
    SCOPED_TRACE(g.game);
    EXPECT_TRUE(g.results.exists()) << "every game has draws to show";
    for (FeedKind kind : data::kFeedKinds) {
      const data::Feed& feed = g.feed(kind);
      if (!feed.exists()) continue;
      EXPECT_TRUE(files.insert(feed.cache).second) << feed.cache;
      EXPECT_EQ(std::string(feed.store()) + ".json", feed.cache);
    }
    EXPECT_EQ(g.has_prizes(), !g.prize_overlay.empty()) << "prizes and their overlay go together";
    if (g.has_prizes()) {
      EXPECT_TRUE(overlays.insert(g.prize_overlay).second);
    }
    EXPECT_TRUE(buttons.insert(g.selector_button).second);
  }
}

TEST(GameCatalogue, PadLimitsAreInOrder) {
  // A swapped pair (the most that can be marked below the fewest a check needs, a lucky pick
  // of more than may be marked) leaves a game that can never be checked or saved.
  for (const data::GameEntry& g : data::games()) {
    if (!g.on_number_pad()) continue;
    SCOPED_TRACE(g.game);
    EXPECT_LE(g.min_marks_to_check, g.lucky_pick_count);
    EXPECT_LE(g.lucky_pick_count, g.max_marks);
    EXPECT_FALSE(g.check_list.empty());
    EXPECT_FALSE(g.fav_check_list.empty());
    EXPECT_EQ(g.save_failure_key, "Can't Save " + std::string(g.message_name) + "!");
    if (g.digits) {
      EXPECT_EQ(g.pad_max, 9);  // a digit row: 0 to 9
      EXPECT_EQ(g.max_marks, g.main_count);
    } else {
      EXPECT_LE(g.max_marks, g.pad_max);
      EXPECT_EQ(g.limit_message_key,
                "Select more than " + std::to_string(g.max_marks) + " numbers");
    }
    EXPECT_LE(g.history_main_count, g.main_count);
  }
}

TEST(GameCatalogue, RequestPathsOfEachFeed) {
  const struct {
    int code;
    FeedKind kind;
    std::string_view path;
  } cases[] = {
      {1, FeedKind::results, "/lumbora/data/aus_draw_result_by_type.php?&draw_type=1"},
      {2, FeedKind::results, "/lumbora/data/drawresult.php"},  // a path of its own
      {7, FeedKind::results, "/lumbora/data/aus_draw_result_by_type.php?&draw_type=7"},
      {2, FeedKind::hot, "/lumbora/hotcoldnumber.php?&draw_type=2"},
      {2, FeedKind::prizes, "/lumbora/data/get_prize_info.php?&draw_type=2"},
      {6, FeedKind::prizes, "/lumbora/data/get_prize_info.php?&draw_type=6"},
  };
  for (const auto& c : cases) EXPECT_EQ(data::request_path(*game(c.code), c.kind), c.path);
}

// A catalogue of the games and one more, with a code past a gap.
constexpr int kNewCode = 1012;
class OtherCatalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    games_.assign(data::games().begin(), data::games().end());
    app_prize_feeds_ = data::feeds(FeedKind::prizes).size();
    games_.push_back({.draw_type = kNewCode,
                      .game = "Added",
                      .results = {.cache = "added_data_info.json", .log_name = "added"},
                      .hot = {.cache = "hot_added.json", .loaded = false}});
    previous_ = data::use_catalogue(games_);
  }
  void TearDown() override { data::use_catalogue(previous_); }

  std::vector<data::GameEntry> games_;
  size_t app_prize_feeds_ = 0;
  std::span<const data::GameEntry> previous_;
};

TEST_F(OtherCatalogue, ANewGameIsFoundAndHasItsFeedsAndStores) {
  const data::GameEntry* added = game(kNewCode);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(game(kNewCode - 1), nullptr);
  EXPECT_EQ(data::request_path(*added, FeedKind::results),
            "/lumbora/data/aus_draw_result_by_type.php?&draw_type=1012");
  EXPECT_EQ(data::request_path(*added, FeedKind::hot),
            "/lumbora/hotcoldnumber.php?&draw_type=1012");
  EXPECT_EQ(data::feeds(FeedKind::results).size(), games_.size());
  EXPECT_EQ(data::feeds(FeedKind::results).back().game, added);
  // It has no prizes: the prize feeds are the app's games' alone.
  EXPECT_EQ(data::feeds(FeedKind::prizes).size(), app_prize_feeds_);

  data::Stores stores;
  stores.results(*added).resize(2);
  EXPECT_EQ(stores.results("added_data_info").size(), 2u);
  EXPECT_TRUE(stores.hot("hot_added").empty());
}

TEST(Stores, EachNameReachesItsOwnGamesList) {
  data::Stores stores;
  std::set<const void*> lists;
  size_t feeds = 0;
  for (const data::GameEntry& g : data::games()) {
    SCOPED_TRACE(g.game);
    EXPECT_EQ(&stores.results(std::string(g.results.store())), &stores.results(g));
    lists.insert(&stores.results(g));
    feeds += 1 + g.has_prizes() + g.has_hot_numbers();
    if (g.has_prizes()) {
      EXPECT_EQ(&stores.prizes(std::string(g.prizes.store())), &stores.prizes(g));
      lists.insert(&stores.prizes(g));
    }
    if (g.has_hot_numbers()) {
      EXPECT_EQ(&stores.hot(std::string(g.hot.store())), &stores.hot(g));
      lists.insert(&stores.hot(g));
    }
  }
  EXPECT_EQ(lists.size(), feeds);  // no two feeds share a list
  EXPECT_EQ(&stores.hot("hot_monwed"), &stores.hot(*game(2)));
  EXPECT_EQ(&stores.prizes("sat_lotto_data_prize_info"), &stores.prizes(*game(4)));
  // A name of another kind of store, or of none, is no store of this kind.
  EXPECT_THROW((void)stores.results("hot_monwed"), std::out_of_range);
  EXPECT_THROW((void)stores.prizes("keno_data_prize_info"), std::out_of_range);
}

}  // namespace
