// The app's state belongs to one run: start-up begins from a fresh state, and what holds on to
// the runtime's services (the feed client, the database) is closed before the runtime goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "app/startup.hpp"
#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/headless.hpp"
#include "tests/support/paths.hpp"

namespace {

class RunState : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_log_echo(false);
    documents_ = testing_support::make_temp_dir("lumbora-run");
  }
  void TearDown() override {
    app::reset_state();
    std::filesystem::remove_all(documents_);
    engine::set_log_echo(true);
  }

  // A headless run of the app's own start-up, offline, on a fresh documents folder.
  engine::Options options() const {
    engine::Options o = testing_support::headless_options();
    o.resources = testing_support::resource_dir();
    o.documents = documents_;
    o.settings["feed-base"] = "https://127.0.0.1:9";
    return o;
  }

  std::filesystem::path documents_;
};

// Lies on the top layer, so it is destroyed while the runtime takes its parts down, before the
// HTTP client goes; it notes what of the app's state is still open at that moment.
class Witness : public engine::Group {
 public:
  Witness(bool& feed_open, bool& db_open) : feed_open_(feed_open), db_open_(db_open) {}
  ~Witness() override {
    feed_open_ = app::myapp().feed != nullptr;
    db_open_ = app::myapp().db != nullptr;
  }

 private:
  bool& feed_open_;
  bool& db_open_;
};

TEST_F(RunState, TheFeedClientAndTheDatabaseCloseBeforeTheRuntimeTakesItsPartsDown) {
  bool feed_open = true, db_open = true;
  {
    engine::Runtime rt(options());
    app::start(rt);
    rt.run_turn();  // the database and the caches are opened before the first turn goes on
    ASSERT_NE(app::myapp().feed, nullptr);
    ASSERT_NE(app::myapp().db, nullptr);
    rt.top_layer().add<Witness>(feed_open, db_open);
    app::myapp().feed->init_data();  // requests still in flight as the run ends
    rt.run_turn();
  }
  EXPECT_FALSE(feed_open);
  EXPECT_FALSE(db_open);
  EXPECT_FALSE(app::myapp().feed);
  EXPECT_FALSE(app::myapp().db);
}

TEST_F(RunState, StartUpBeginsFromAFreshState) {
  // What an earlier run in this process left behind.
  app::MyApp& app = app::myapp();
  app.hot("hot_ozlotto").resize(3);
  app.hot("hot_pool_lotto").resize(3);
  app.lotto_no = {{.id = 1, .enabled = true}};
  app.super66_fav_row3 = {{.id = 4, .enabled = true, .rowID = 3}};
  app::lang = "zh-Hans";

  engine::Runtime rt(options());
  app::start(rt);
  // Never read from a cache at start-up: only a feed answer fills them.
  EXPECT_TRUE(app.hot("hot_ozlotto").empty());
  EXPECT_TRUE(app.hot("hot_pool_lotto").empty());
  EXPECT_TRUE(app.lotto_no.empty());
  EXPECT_TRUE(app.super66_fav_row3.empty());
  EXPECT_EQ(app::lang, "en");  // the device reports no language
}

TEST_F(RunState, ResetClosesWhatIsOpenAndForgetsEverything) {
  {
    engine::Runtime rt(options());
    app::start(rt);
    rt.run_turn();  // the database and the caches are opened before the first turn goes on
    app::isTablet = true;
    app::GUIScale = 0.7f;
    app::lang = "zh-Hant";
    app::MyApp& app = app::myapp();
    app.prizes("powerball_data_prize_info").resize(2);
    app.lotto_no_fav = {{.id = 7, .enabled = true}};
    ASSERT_FALSE(app.feedBase.empty());
    ASSERT_FALSE(app.results("powerball_data_info").empty());
    ASSERT_GT(app.W, 0);

    app::reset_state();
    EXPECT_FALSE(app.feed);
    EXPECT_FALSE(app.db);
    EXPECT_TRUE(app.results("powerball_data_info").empty());  // loaded from its cache at start-up
    EXPECT_TRUE(app.prizes("powerball_data_prize_info").empty());
    EXPECT_TRUE(app.lotto_no_fav.empty());
    EXPECT_TRUE(app.feedBase.empty());
    EXPECT_TRUE(app.fontBold.empty());
    EXPECT_EQ(app.W, 0);
    EXPECT_EQ(&app, &app::myapp());
  }
  EXPECT_EQ(app::lang, "en");
  EXPECT_FALSE(app::isTablet);
  EXPECT_EQ(app::GUIScale, 1);
}

}  // namespace
