// The four check lists in process: what they read (the game's cache file or the Keno store,
// the grids they were opened for), what each row lights, and how the table is sized.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/display_profile.hpp"
#include "app/language.hpp"
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/files/files.hpp"
#include "engine/runtime.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/ball.hpp"
#include "screens/kit/selection_grids.hpp"
#include "screens/registry.hpp"
#include "tests/screens/check_oracle.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using screens::kit::SelectionGrids;

// An empty scene. It gives the runtime something to show while the list under test is opened as an
// overlay on top.
class Blank : public engine::Scene {};

// One ball of a row as drawn.
struct Ball {
  // The field is the id of the ball's group in the row, such as "no1" or "supps2", and the text is
  // the number shown on it.
  std::string field, text;
  // Kept apart because the lists dim differently: an unlit lotto ball fades both its picture and
  // its number to 0.5, an unlit Keno ball fades its number alone to 0.3.
  float picture_alpha, number_alpha;
};

// Replaces whatever the file held. Binary mode writes the bytes unchanged, and the stream closes
// the file as it goes out of scope, so a list opened right after the call finds all of it.
void write_file(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// Marks numbers on a grid set's pad, or (for Super 66) one digit per row (-1: none).
void mark(const SelectionGrids& grids, const std::vector<int>& numbers,
          const std::vector<int>& digits = {}) {
  // The balls must be built before they are indexed: reset_app leaves these containers empty, and
  // the indexing below checks no bounds. Building also drops earlier marks, so two calls on one
  // grid set do not add up.
  auto& app = app::myapp();
  screens::kit::build_unmarked(app, grids);
  // Pad numbers start at 1 and indexes at 0, so 35 is the ball at index 34. A 0 would wrap round
  // to a huge index.
  for (int n : numbers) (app.*grids.pad)[static_cast<size_t>(n - 1)].enabled = true;
  for (size_t r = 0; r < digits.size(); ++r) {
    // Digits start at 0 and so serve as the index themselves. The test for -1 has to come before
    // the cast, which would turn it into a huge index.
    if (digits[r] >= 0) (app.*grids.digit_rows[r])[static_cast<size_t>(digits[r])].enabled = true;
  }
}

// Every grid's marks, to see that a list leaves them alone.
std::vector<bool> all_marks() {
  // The order is fixed: the checking pad, its digit rows, then the same for the favourites. Two
  // snapshots can therefore be compared with ==, and a grid that was rebuilt with another size
  // shows up as well as a changed mark.
  std::vector<bool> out;
  for (const SelectionGrids* grids :
       {&screens::kit::checking_grids, &screens::kit::favourite_grids}) {
    for (const auto& ball : app::myapp().*grids->pad) out.push_back(ball.enabled);
    for (auto row : grids->digit_rows) {
      for (const auto& ball : app::myapp().*row) out.push_back(ball.enabled);
    }
  }
  return out;
}

class CheckLists : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::set_log_echo(false);
    // The log is shared by the whole process. Clearing it here keeps log_has from finding a line
    // that an earlier test caused.
    engine::clear_log();
    app::lang = "en";
    reset_app();
    char pattern[] = "/tmp/check_lists_XXXXXX";
    // mkdtemp writes the real name over the X's, so the pattern has to be a writable array and not
    // a string literal.
    documents_ = mkdtemp(pattern);
  }

  void TearDown() override {
    // The runtime goes first, so that its scenes are gone before the app state and the folder they
    // read from are taken away.
    runtime_.reset();
    reset_app();
    fs::remove_all(documents_);
  }

  static void reset_app() {
    auto& app = app::myapp();
    // Assigning through the base class replaces the stores and leaves the rest of the app object
    // as it is. The grids are not covered by this and are cleared one by one below.
    static_cast<data::Stores&>(app) = data::Stores{};
    for (const SelectionGrids* grids :
         {&screens::kit::checking_grids, &screens::kit::favourite_grids}) {
      (app.*grids->pad).clear();
      for (auto row : grids->digit_rows) (app.*row).clear();
    }
  }

  // A preset, or a phone of no known model by its pixels ("720x1440").
  void start(const std::string& device = "iphone4") {
    engine::Options options;
    options.headless = true;
    options.resources = testing_support::resource_dir();
    options.documents = documents_;
    if (auto preset = engine::device_preset(device)) {
      options.device = *preset;
    } else {
      const size_t x = device.find('x');
      options.device.pixel_w = std::stoi(device.substr(0, x));
      options.device.pixel_h = std::stoi(device.substr(x + 1));
    }
    runtime_ = std::make_unique<engine::Runtime>(options);
    const auto profile =
        app::display_profile(options.device.model, options.device.pixel_w, options.device.pixel_h);
    runtime_->display().set_content_size(profile.W, profile.H);
    auto& app = app::myapp();
    app.W = profile.W;
    app.H = profile.H;
    app.ox = runtime_->display().ox();
    app.oy = runtime_->display().oy();
    screens::register_check_lists(runtime_->scenes());
    runtime_->scenes().register_scene("blank", [] { return std::make_unique<Blank>(); });
    runtime_->scenes().go_to("blank");
    runtime_->run_turn();
  }

  // Opens a list as the screens do, with a 150 ms fade, and lets the fade end.
  void open(const std::string& list, std::optional<int> draw_type = std::nullopt) {
    engine::OverlayOptions options{.fade_ms = 150, .modal = true, .params = {}};
    // Without a draw type the parameter is left out altogether instead of being sent as 0. The
    // case that expects the "opened without a draw_type" log line depends on this.
    if (draw_type) options.params.set("draw_type", static_cast<long long>(*draw_type));
    runtime_->scenes().show_overlay(list, std::move(options));
    // The 200 ms go past the 150 ms fade. The rows come after the fade, so a shorter step would
    // leave row_balls with nothing to read.
    runtime_->advance(200);
  }

  // Throws when there is no list, because a function that returns a reference cannot use the
  // ASSERT macros. GoogleTest reports the exception as a failure of the running test.
  engine::TableView& table() {
    auto* scene = runtime_->scenes().overlay();
    if (!scene) throw std::runtime_error("no list is open");
    auto* table = engine::find_as<engine::TableView>(scene->view(), {.name = "tb_drawlist"});
    if (!table) throw std::runtime_error("the list has no tb_drawlist");
    return *table;
  }

  // Scrolls row i into view and reads its texts and balls.
  std::vector<Ball> row_balls(size_t i, std::vector<std::string>* texts = nullptr) {
    engine::TableView& t = table();
    // A row exists only while it is near the view. The scroll and the layout pass must both come
    // before live_row, or a row further down would not have been built yet.
    t.scroll_to(t.row_top(i));
    runtime_->update_layout();
    engine::TableRow* row = t.live_row(i);
    if (!row) throw std::runtime_error("row " + std::to_string(i) + " was not built");
    EXPECT_EQ(row->name, "row");
    std::vector<Ball> balls;
    // The balls are collected in the order they are found in the row, and the tests compare them
    // with row_fields position by position.
    for (engine::Node* node : engine::find_nodes(*row, {.name = "ball"})) {
      auto& group = static_cast<engine::Group&>(*node);
      balls.push_back({group.id, screens::kit::ball_number(group).text(),
                       screens::kit::ball_picture(group).alpha,
                       screens::kit::ball_number(group).alpha});
    }
    if (texts) {
      texts->clear();
      engine::walk_tree(*row, [&](const engine::Node& n) {
        // Leaves out the numbers on the balls, so what remains is the row's own labels: the draw
        // number, then the date.
        if (auto* text = dynamic_cast<const engine::TextNode*>(&n); text && n.name != "ball_number")
          texts->push_back(text->text());
        return false;
      });
    }
    return balls;
  }

  void copy_seed(const data::GameEntry& game) {
    fs::copy_file(testing_support::resource_dir() / game.results.cache,
                  documents_ / game.results.cache, fs::copy_options::overwrite_existing);
  }

  // Matches any part of a line, so the tests need not know what the log puts before or after the
  // message.
  bool log_has(std::string_view piece) const {
    for (const auto& line : engine::log_lines()) {
      if (line.find(piece) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<engine::Runtime> runtime_;
  fs::path documents_;
};

// The text a row should show for a field. A string comes back without its quotes, a number such as
// 12 as "12", and an absent field as an empty string.
std::string delivered(const json& draw, const std::string& field) {
  if (!draw.contains(field)) return "";
  const json& v = draw[field];
  return v.is_string() ? v.get<std::string>() : v.dump();
}

TEST_F(CheckLists, EveryDrawOfEverySeedFileLightsAsTheOracleSays) {
  struct Case {
    int draw_type;
    std::vector<int> marks;  // Super 66: a digit per row
  };
  const Case cases[] = {
      {1, {3, 7, 14, 21, 28, 35}},     {2, {1, 9, 17, 25, 33, 41}},
      {3, {2, 8, 14, 20, 26, 32, 38}}, {4, {5, 10, 15, 20, 25, 45}},
      {5, {3, 6, 9, 2, 9, 6}},         {7, {6, 11, 20, 33, 40, 47, 52, 61, 70, 80}},
  };
  start();
  for (const Case& c : cases) {
    const data::GameEntry& game = *data::game(c.draw_type);
    SCOPED_TRACE(game.game);
    const std::string bytes =
        *engine::read_file(testing_support::resource_dir() / game.results.cache);
    const json seed = json::parse(bytes);
    if (game.digits) {
      mark(screens::kit::checking_grids, {}, c.marks);
    } else {
      mark(screens::kit::checking_grids, c.marks);
    }
    const std::vector<bool> marks_before = all_marks();
    // Lotto lists read the cache file; the Keno list reads the store.
    if (c.draw_type == 7) {
      app::myapp().results("keno_data_info") = *data::decode_draws(bytes);
      open(std::string(game.check_list));
    } else {
      copy_seed(game);
      open(std::string(game.check_list), c.draw_type);
    }
    ASSERT_EQ(table().row_count(), seed.size());

    const bool keno = c.draw_type == 7;
    const float unlit = keno ? 0.3f : 0.5f;
    const std::vector<std::string> fields = check_oracle::row_fields(c.draw_type);
    size_t lit_total = 0;
    std::vector<std::string> texts;
    for (size_t i = 0; i < seed.size(); ++i) {
      SCOPED_TRACE(i);
      const std::vector<Ball> balls = row_balls(i, &texts);
      // Newest first: row i is element i of the file.
      ASSERT_EQ(texts, (std::vector<std::string>{"Draw Number:" + delivered(seed[i], "draw_no"),
                                                 "Draw Date:" + delivered(seed[i], "draw_date")}));
      const std::vector<bool> expected = check_oracle::lights(c.draw_type, seed[i], c.marks);
      ASSERT_EQ(balls.size(), fields.size());
      for (size_t b = 0; b < balls.size(); ++b) {
        EXPECT_EQ(balls[b].field, fields[b]);
        EXPECT_EQ(balls[b].text, delivered(seed[i], fields[b]));
        EXPECT_FLOAT_EQ(balls[b].number_alpha, expected[b] ? 1.f : unlit) << fields[b];
        EXPECT_FLOAT_EQ(balls[b].picture_alpha, keno || expected[b] ? 1.f : unlit) << fields[b];
        lit_total += expected[b];
      }
    }
    // Rows are built as they come into view, never all at once.
    EXPECT_LE(table().live_rows().size(), 10u);
    EXPECT_GT(lit_total, seed.size() / 2);  // the marks were chosen to light many balls
    EXPECT_EQ(all_marks(), marks_before);
    runtime_->scenes().hide_overlay();
    runtime_->run_turn();
  }
}

TEST_F(CheckLists, EachListReadsTheGridsItWasOpenedFor) {
  // One draw per game; the checking grids and the favourite grids hold different marks.
  write_file(documents_ / "ozlotto_data_info.json",
             R"([{"draw_no":"1","draw_date":"d","no1":"1","no2":"2","no3":"3","no4":"4","no5":"5",)"
             R"("no6":"6","no7":"7","supps1":"8","supps2":"9"}])");
  write_file(
      documents_ / "super66_data_info.json",
      R"([{"draw_no":"2","draw_date":"d","no1":"1","no2":"2","no3":"3","no4":"4","no5":"5","no6":"6"}])");
  data::DrawRecord keno;
  keno.draw_no = data::Number::from_text("3");
  for (size_t i = 0; i < 20; ++i) keno.no[i] = data::Number::from_text(std::to_string(i + 1));
  app::myapp().results("keno_data_info") = {keno};
  start();

  struct Case {
    std::string list;
    std::optional<int> draw_type;
    std::vector<std::string> lit;
  };
  auto lit_fields = [&](const std::string& list, std::optional<int> draw_type) {
    open(list, draw_type);
    std::vector<std::string> out;
    for (const Ball& b : row_balls(0)) {
      if (b.number_alpha == 1.f) out.push_back(b.field);
    }
    runtime_->scenes().hide_overlay();
    runtime_->run_turn();
    return out;
  };
  using V = std::vector<std::string>;
  mark(screens::kit::checking_grids, {1, 8, 20}, {1, -1, 3, 9, -1, 6});
  mark(screens::kit::favourite_grids, {2, 9, 19}, {0, 2, -1, 4, 5, -1});
  const Case cases[] = {
      {"check_lotto_draw", 3, V{"no1", "supps1"}},
      {"check_fav_lotto_draw", 3, V{"no2", "supps2"}},
      {"check_lotto_draw", 5, V{"no1", "no3", "no6"}},
      {"check_fav_lotto_draw", 5, V{"no2", "no4", "no5"}},
      {"check_keno_draw", std::nullopt, V{"no1", "no8", "no20"}},
      {"check_fav_keno_draw", std::nullopt, V{"no2", "no9", "no19"}},
      // The Keno lists take the parameter too, when given.
      {"check_fav_keno_draw", 7, V{"no2", "no9", "no19"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list + " " + std::to_string(c.draw_type.value_or(0)));
    EXPECT_EQ(lit_fields(c.list, c.draw_type), c.lit);
  }
}

// The Keno lists use the store itself, not a copy taken as they open: a row built after an
// answer replaced the store shows the store's draw at its place, and a row past the new
// store's end is blank. The row count stays as the list opened with.
TEST_F(CheckLists, AKenoListReadsItsStoreAsEachRowIsBuilt) {
  auto keno_draws = [](int first, size_t count) {
    data::DrawList draws(count);
    for (size_t d = 0; d < count; ++d) {
      draws[d].draw_no = data::Number::from_text(std::to_string(first - static_cast<int>(d)));
      for (size_t i = 0; i < 20; ++i)
        draws[d].no[i] = data::Number::from_text(std::to_string(i + 1));
    }
    return draws;
  };
  app::myapp().results("keno_data_info") = keno_draws(500, 40);
  start();
  open("check_keno_draw");
  std::vector<std::string> texts;
  row_balls(0, &texts);
  EXPECT_EQ(texts.front(), "Draw Number:500");
  EXPECT_EQ(table().row_count(), 40u);

  app::myapp().results("keno_data_info") = keno_draws(900, 30);
  row_balls(35, &texts);
  for (const std::string& text : texts) EXPECT_EQ(text.find("Draw Number:"), std::string::npos);
  row_balls(25, &texts);
  EXPECT_EQ(texts.front(), "Draw Number:875");
  EXPECT_EQ(table().row_count(), 40u);
  runtime_->scenes().hide_overlay();
  runtime_->run_turn();
}

TEST_F(CheckLists, WhatHoldsNoDrawsGivesAnEmptyListThatStillCloses) {
  start();
  struct Case {
    std::string name;
    std::optional<std::string> file;  // the Powerball cache file; none: missing
  };
  const Case files[] = {{"missing", std::nullopt},
                        {"not JSON", "<html>502 Bad Gateway</html>"},
                        {"truncated", R"([{"draw_no":"1140","no1":"1")"},
                        {"an object", R"({"draw_no":"1140"})"},
                        {"an empty array", "[]"},
                        {"null", "null"}};
  // Checks that the open list is empty, then taps its back button. It leaves no overlay behind, so
  // the next case can open its own. A failed ASSERT inside it ends the lambda and not the test.
  auto expect_empty_and_closing = [&] {
    EXPECT_EQ(table().row_count(), 0u);
    EXPECT_TRUE(table().live_rows().empty());
    auto* back = engine::find_as<engine::ImageButton>(runtime_->scenes().overlay()->view(),
                                                      {.name = "list_btn_back"});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->default_image(), "button/btn_back_en.png");
    const engine::Rect b = back->stage_bounds();
    const engine::Point centre{b.x + b.w / 2, b.y + b.h / 2};
    runtime_->input().touch(engine::TouchPhase::Began, centre);
    runtime_->input().touch(engine::TouchPhase::Ended, centre);
    // The close is handled in a turn of the runtime, so one has to run before the overlay is
    // looked up.
    runtime_->run_turn();
    EXPECT_EQ(runtime_->scenes().overlay(), nullptr);
  };
  for (const Case& c : files) {
    SCOPED_TRACE(c.name);
    // Clears the file of the previous case. Removing a file that is not there is no error, so the
    // first case needs no exception.
    fs::remove(documents_ / "powerball_data_info.json");
    if (c.file) write_file(documents_ / "powerball_data_info.json", *c.file);
    open("check_lotto_draw", 1);
    expect_empty_and_closing();
  }
  // The log is kept across the cases, so these two lines show that each message came up at least
  // once, not which case wrote it.
  EXPECT_TRUE(log_has("check_lotto_draw: cannot read powerball_data_info.json"));
  EXPECT_TRUE(log_has("check_lotto_draw: powerball_data_info.json holds no draws"));

  // An empty Keno store; a game the list does not serve; a lotto list told no game.
  open("check_keno_draw");
  expect_empty_and_closing();
  // The file is put in place so that the empty list comes from the game being one the list does
  // not serve, and not from a failed read.
  copy_seed(*data::game(6));
  open("check_lotto_draw", 6);
  expect_empty_and_closing();
  open("check_fav_lotto_draw");
  expect_empty_and_closing();
  EXPECT_TRUE(log_has("check_fav_lotto_draw: opened without a draw_type"));
}

// With the grids empty there is no mark to compare with. The list must still build its rows and
// show the numbers unlit, without indexing into balls that do not exist.
TEST_F(CheckLists, GridsNotBuiltYetLightNothing) {
  copy_seed(*data::game(5));
  start();  // no screen has built a grid
  for (const char* list : {"check_lotto_draw", "check_fav_lotto_draw"}) {
    open(list, 5);
    ASSERT_GT(table().row_count(), 0u);
    for (const Ball& b : row_balls(0)) EXPECT_FLOAT_EQ(b.number_alpha, 0.5f) << b.field;
    runtime_->scenes().hide_overlay();
    runtime_->run_turn();
  }
}

// The table runs from under its strip down to the tab bar on every screen, however tall, so
// that no band is left blank under its last row; tall iPhones name the taller mask.
TEST_F(CheckLists, TheTableRunsDownToTheTabBarOnEveryScreen) {
  struct Case {
    std::string device;
    std::string mask;
  };
  const Case cases[] = {
      {"iphone4", "assets/mask-320x370.png"},       {"iphone5", "assets/mask-320x430.png"},
      {"ipad", "assets/mask-320x430.png"},  // an "iP" model, 2048 tall
      {"android-phone", "assets/mask-320x370.png"}, {"720x1440", "assets/mask-320x370.png"},
      {"1080x2400", "assets/mask-320x370.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    copy_seed(*data::game(2));
    start(c.device);
    open("check_lotto_draw", 2);
    engine::TableView& t = table();
    const auto& app = app::myapp();
    const engine::Rect area = t.stage_bounds();
    const float tab_bar_top = app.H + app.oy - 50;
    EXPECT_FLOAT_EQ(area.w, 320);
    EXPECT_FLOAT_EQ(area.x, (app.W - 320) / 2);
    // From under the strip, which hangs from the banner at the screen's top edge.
    EXPECT_FLOAT_EQ(area.y, -app.oy + 50 + 40);
    EXPECT_NEAR(area.bottom(), tab_bar_top, 0.01);
    EXPECT_EQ(t.mask(), c.mask);
    EXPECT_FLOAT_EQ(t.row_top(1) - t.row_top(0), 60);

    // Scrolled to the end, the oldest draw's balls stand in the table, above the tab bar.
    t.scroll_to(t.max_scroll());
    runtime_->update_layout();
    engine::TableRow* last = t.live_row(t.row_count() - 1);
    ASSERT_NE(last, nullptr);
    const auto balls = engine::find_nodes(*last, {.name = "ball"});
    ASSERT_FALSE(balls.empty());
    EXPECT_LE(balls.back()->stage_bounds().bottom(), tab_bar_top + 0.01);
    runtime_->scenes().hide_overlay();
    runtime_->run_turn();
    runtime_.reset();
  }
}

}  // namespace
