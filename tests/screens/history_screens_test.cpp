// The Result, Analysis and Hot Num. screens built in-process: row totals and hot/cold slots as
// pure functions, the totals of every seed draw against an oracle, and the stores no running
// app can hold (empty ones, records that cannot be totalled, a store shrinking under a list).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/display/query.hpp"
#include "engine/files/files.hpp"
#include "engine/widgets/table_view.hpp"
#include "screens/kit/list_names.hpp"
#include "screens/registry.hpp"
#include "screens/scr_drawhistory/row_total.hpp"
#include "screens/scr_drawhistory/scr_drawhistory.hpp"
#include "screens/scr_hot_number/hot_slots.hpp"
#include "tests/screens/home_support.hpp"
#include "tests/support/paths.hpp"

namespace home_test {
namespace {

using screens::history::row_total;
using screens::hot::cold_slots;
using screens::hot::hot_slots;

// Both ends are included, and a start above the end gives an empty list. numbers(1, 7) yields "1"
// to "7", which is why the expected sums below are those of plain runs, such as 28 for the seven.
std::vector<std::string> numbers(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(std::to_string(i));
  return out;
}

// Table-driven: row_total gets the game looked up by code together with the record, because the
// game decides how many of the record's numbers count. Each expected total can be checked by hand,
// for example 3+11+19+25+30+34 = 122, plus 12 = 134.
TEST(RowTotal, AddsExactlyTheNumbersARowShowsByTheirValues) {
  struct Case {
    const char* what;
    int code;
    data::DrawRecord record;
    std::optional<int64_t> total;
  };
  // An empty optional means "no total", which differs from a total of 0: the all-zeros case
  // expects a real 0.
  const std::optional<int64_t> none;
  // Built as an ordinary draw first, then one parsed value is raised to the int64 maximum. Adding
  // any other number of the row would overflow, and the expected answer is no total, not a wrapped
  // one.
  data::DrawRecord huge = draw("1", "d", {"1", "2", "3", "4", "5", "6"}, {"7"});
  huge.no[0]->value = std::numeric_limits<int64_t>::max();
  // Index 1 is the second of the twenty numbers. One blank is enough to leave the row without a
  // total, although the other nineteen can be added.
  std::vector<std::string> keno_with_blank = numbers(1, 20);
  keno_with_blank[1] = "";
  const Case cases[] = {
      {"the Powerball counts", 1, draw("1", "d", {"3", "11", "19", "25", "30", "34"}, {"12"}), 134},
      {"both supplementaries", 2, draw("1", "d", numbers(1, 6), {"7", "8"}), 36},
      {"Oz: seven main and two supplementaries", 3, draw("1", "d", numbers(1, 7), {"8", "9"}), 45},
      {"Super 66: five digits, not the sixth", 5, draw("1", "d", {"1", "2", "3", "4", "5", "6"}),
       15},
      {"all zeros", 5, draw("1", "d", {"0", "0", "0", "0", "0", "9"}), 0},
      {"text with a leading zero", 6, draw("1", "d", {"07", "1", "1", "1", "1", "1"}, {"01"}), 13},
      {"Keno: all twenty", 7, draw("1", "d", numbers(1, 20)), 210},
      {"a missing supplementary", 4, draw("1", "d", numbers(1, 6), {"7"}), none},
      {"a number that is not one", 1, draw("1", "d", {"1", "2", "x", "4", "5", "6"}, {"7"}), none},
      {"an empty number", 7, draw("1", "d", keno_with_blank), none},
      {"a sum past the largest value", 1, huge, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The game is dereferenced unchecked, so each code in the table has to exist in the catalogue.
    EXPECT_EQ(row_total(*data::game(c.code), c.record), c.total);
  }
  // Zero counts as even. The negative case matters because -3 % 2 is -1 in C++, so a check written
  // as "remainder equals 1" would miss it.
  EXPECT_TRUE(screens::history::is_even(0));
  EXPECT_TRUE(screens::history::is_even(134));
  EXPECT_FALSE(screens::history::is_even(15));
  EXPECT_FALSE(screens::history::is_even(-3));
}

// Record i carries the number i and the total 100 - i, so 45 records have totals falling from 99
// to 55. Keep count at 100 or less: the subtraction is unsigned and would wrap. first_is_zero
// changes the number of the first record, not its total.
data::HotList hot_store(size_t count, bool first_is_zero = false) {
  data::HotList store;
  for (size_t i = 1; i <= count; ++i) {
    data::HotNumberRecord record;
    record.numbers = data::Number::from_text(i == 1 && first_is_zero ? "0" : std::to_string(i));
    record.total = data::Number::from_text(std::to_string(100 - i));
    store.push_back(record);
  }
  return store;
}

// The record numbers (from 1) the slots show, 0 for an empty slot.
std::vector<size_t> shown(const data::HotList& store, const screens::hot::Slots& slots) {
  std::vector<size_t> out;
  // The slots hold pointers into the store, so subtracting its start gives the index, and 1 is
  // added to keep the first record apart from 0. This holds only when the slots were made from
  // this very store and it has not changed since.
  for (const auto* record : slots) out.push_back(record ? size_t(record - store.data()) + 1 : 0);
  return out;
}

TEST(HotSlots, HotRowIsTheFirstTenColdRowRunsBackFromTheNextToLast) {
  using V = std::vector<size_t>;
  const data::HotList with_zero = hot_store(45, true);
  // The first record's number is 0, so its slot stays empty and the others do not move up to fill
  // it.
  EXPECT_EQ(shown(with_zero, hot_slots(with_zero)), (V{0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Of 45 records the cold row starts at the 44th and runs down to the 35th; the last record is
  // left out.
  EXPECT_EQ(shown(with_zero, cold_slots(with_zero)), (V{44, 43, 42, 41, 40, 39, 38, 37, 36, 35}));

  // Fewer than eleven records: the slots without one stay empty.
  const data::HotList five = hot_store(5);
  EXPECT_EQ(shown(five, hot_slots(five)), (V{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));
  // The next-to-last of five is record 4, so four slots are filled and six stay empty.
  EXPECT_EQ(shown(five, cold_slots(five)), (V{4, 3, 2, 1, 0, 0, 0, 0, 0, 0}));
  const data::HotList eleven = hot_store(11);
  // Eleven records are the fewest that fill the cold row: it starts at record 10 and ends at
  // record 1.
  EXPECT_EQ(shown(eleven, cold_slots(eleven)), (V{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  const data::HotList empty;
  // The parentheses matter: V(10, 0) is ten zeros, whereas V{10, 0} would be a list of two values.
  EXPECT_EQ(shown(empty, hot_slots(empty)), V(10, 0));
  EXPECT_EQ(shown(empty, cold_slots(empty)), V(10, 0));

  // A record without a number has nothing to show either.
  data::HotList missing = hot_store(12);
  missing[2].numbers.reset();
  EXPECT_EQ(shown(missing, hot_slots(missing))[2], 0u);
}

// The screens in a headless runtime, over stores the test sets.
class HistoryScreens : public HomeScreenTest {
 protected:
  // The runtime starts and the screens are registered on the first call only, so a test can fill
  // the stores beforehand and then move between screens in one runtime. The name must be a
  // registered one, as the result of find() is used unchecked.
  void open(const char* scene) {
    if (!runtime_) {
      start();
      screens::register_history_screens(runtime_->scenes());
      screens::register_hot_number_screen(runtime_->scenes());
    }
    runtime_->scenes().go_to(scene);
    runtime_->run_turn();
    // Both pointers are taken again at each opening. scene_ becomes null when the opened scene is
    // not a DrawHistoryScene, so select() may be used only after opening a history or result
    // screen.
    view_ = &runtime_->scenes().find(scene)->view();
    scene_ = dynamic_cast<screens::history::DrawHistoryScene*>(runtime_->scenes().find(scene));
  }
  // Searches the view of the last open(), which must have come first. It throws because it has to
  // return a reference, and the message then names the game at fault.
  engine::TableView& list(const data::GameEntry& game) {
    auto* table =
        engine::find_as<engine::TableView>(*view_, {.name = screens::kit::results_list_name(game)});
    if (!table) throw std::runtime_error("no list of game " + std::to_string(game.draw_type));
    return *table;
  }
  // Scrolls the list to row `index` and returns the row as built then.
  engine::TableRow& row(engine::TableView& table, size_t index) {
    table.scroll_to(table.row_top(index));
    runtime_->update_layout();
    // A row is available only while it is live, hence the scroll and the layout pass before asking
    // for it.
    engine::TableRow* row = table.live_row(index);
    if (!row) throw std::runtime_error("row " + std::to_string(index) + " was not built");
    return *row;
  }
  static std::string text_named(const engine::Node& root, std::string_view name) {
    const auto all = find_all(root, name);
    return all.empty() ? std::string("<none>") : text(all.front());
  }
  static std::string image_named(const engine::Node& root, std::string_view name) {
    const auto* image =
        dynamic_cast<const engine::ImageNode*>(engine::find_node(root, {.name = name}));
    return image ? image->path : std::string("<none>");
  }

  engine::Group* view_ = nullptr;
  screens::history::DrawHistoryScene* scene_ = nullptr;
};

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The expected sums come from the seed JSON parsed a second time, without DrawRecord or row_total,
// so a mistake in decoding or in adding shows up as a difference.
TEST_F(HistoryScreens, EverySeedDrawIsTotalledAsAnOracleAddsItsShownNumbers) {
  // What each list shows of a draw: main numbers, then supplementaries.
  const struct {
    // Super 66 counts five numbers here although its records carry a sixth.
    int code, main, supps;
  } shown_fields[] = {{1, 6, 1}, {2, 6, 2}, {3, 7, 2}, {4, 6, 2}, {5, 5, 0}, {6, 6, 1}, {7, 20, 0}};
  auto& app = app::myapp();
  std::vector<nlohmann::json> seeds;
  // Each seed file is used twice: decoded into the game's store and kept as plain JSON. The JSON
  // goes in catalogue order, so index g below finds the seed of the same game.
  for (const auto& game : data::games()) {
    const std::string bytes = read_file(testing_support::resource_dir() / game.results.cache);
    app.results(game) = data::decode_draws(bytes).value();
    seeds.push_back(nlohmann::json::parse(bytes));
  }
  // Opened after the stores are filled, because the lists take their row counts when the screen is
  // built.
  open("scr_result_analyst");
  size_t rows_checked = 0, even = 0;
  for (size_t g = 0; g < data::games().size(); ++g) {
    const data::GameEntry& game = data::games()[g];
    SCOPED_TRACE(game.game);
    scene_->select(game);
    const nlohmann::json& seed = seeds[g];
    // Matched by code, so the order of the table does not matter. A game added to the catalogue
    // without an entry here fails the assertion below.
    const auto fields = std::find_if(std::begin(shown_fields), std::end(shown_fields),
                                     [&](const auto& f) { return f.code == game.draw_type; });
    ASSERT_NE(fields, std::end(shown_fields)) << "no fields known for this game";
    engine::TableView& table = list(game);
    ASSERT_EQ(table.row_count(), seed.size());
    for (size_t i = 0; i < seed.size(); ++i) {
      // The texts are added as numbers, so "07" counts as 7.
      long long expected = 0;
      for (int k = 1; k <= fields->main; ++k)
        expected += std::stoll(seed[i]["no" + std::to_string(k)].get<std::string>());
      for (int k = 1; k <= fields->supps; ++k)
        expected += std::stoll(seed[i]["supps" + std::to_string(k)].get<std::string>());
      // Scrolling to each index in turn gets every row built, not just those that fit on the
      // screen at first.
      const engine::TableRow& r = row(table, i);
      // An assertion, so the test ends at the first wrong row and does not report hundreds.
      ASSERT_EQ(text_named(r, "sum_total"), std::to_string(expected)) << "row " << i;
      const bool is_even = expected % 2 == 0;
      ASSERT_EQ(image_named(r, "even_odd"),
                is_even ? "images/even_num_en.png" : "images/odd_num_en.png")
          << "row " << i;
      even += is_even;
      ++rows_checked;
    }
  }
  EXPECT_GT(even, 0u);  // both marks occur in the seeds
  EXPECT_LT(even, rows_checked);
}

// One draw has an unreadable third number and the other lacks its Powerball. The sound draw at the
// top shows that the same list does display a total and a mark when it can.
TEST_F(HistoryScreens, ARowThatCannotBeTotalledShowsNeitherTotalNorMark) {
  data::DrawRecord not_a_number = draw("1139", "2018-03-15", {"1", "2", "x", "4", "5", "6"}, {"7"});
  data::DrawRecord no_powerball = draw("1138", "2018-03-08", {"1", "2", "3", "4", "5", "6"});
  app::myapp().results("powerball_data_info") = {
      draw("1140", "2018-03-22", {"3", "11", "19", "25", "30", "34"}, {"12"}), not_a_number,
      no_powerball};
  open("scr_result_analyst");
  engine::TableView& table = list(*data::game(1));
  const engine::TableRow& good = row(table, 0);
  EXPECT_EQ(text_named(good, "sum_total"), "134");
  EXPECT_EQ(image_named(good, "even_odd"), "images/even_num_en.png");
  // The draw without a Powerball has six numbers, yet seven balls are expected of it too: a
  // missing number keeps its ball.
  for (size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    const engine::TableRow& r = row(table, i);
    // The nodes themselves must be absent; a blank total would not pass.
    EXPECT_TRUE(find_all(r, "sum_total").empty());
    EXPECT_TRUE(find_all(r, "even_odd").empty());
    // The row still shows its draw, and the columns their headings.
    EXPECT_EQ(find_all(r, "ball").size(), 7u);
    EXPECT_EQ(text_named(r, "total_label"), "Total");
    EXPECT_EQ(text_named(r, "even_odd_label"), "Even/Odd");
  }
  // The ball of a number that is not one shows its text as delivered.
  EXPECT_EQ(text_named(*find_all(row(table, 1), "ball")[2], "ball_number"), "x");
}

TEST_F(HistoryScreens, EmptyStoresGiveEmptyListsAndEmptySlots) {
  // Every store empty: no record anywhere.
  for (const char* scene : {"scr_drawhistory", "scr_result_analyst"}) {
    SCOPED_TRACE(scene);
    open(scene);
    for (const auto& game : data::games()) {
      scene_->select(game);
      runtime_->run_turn();
      EXPECT_EQ(list(game).row_count(), 0u);
      // An empty list stays visible once its game is selected.
      EXPECT_TRUE(list(game).visible);
    }
    EXPECT_TRUE(find_all(*view_, "row").empty());
    EXPECT_EQ(text_named(*view_, "lottery_text"), "Result availiability on the Evening");
    EXPECT_EQ(find_all(*view_, "schedule_banner").size(), 1u);
    EXPECT_EQ(find_all(*view_, "button_status").size(), 1u);
  }
  open("scr_hot_number");
  const auto slots = find_all(*view_, "slot");
  EXPECT_EQ(slots.size(), 40u);
  // The slot groups stay in place without a record, but have no children.
  for (const auto* slot : slots) EXPECT_EQ(dynamic_cast<const engine::Group*>(slot)->size(), 0u);
}

// The result screen leaves the history screen hidden behind it, whereas the Hot Num. screen
// empties the hidden list. Pointers into the earlier views must not be used after that step.
TEST_F(HistoryScreens, OnlyTheHotNumbersScreenDiscardsTheHiddenScreensOnceShown) {
  open("scr_drawhistory");
  open("scr_result_analyst");
  EXPECT_EQ(runtime_->scenes().hidden_names(), std::vector<std::string>{"scr_drawhistory"});
  open("scr_hot_number");
  EXPECT_TRUE(runtime_->scenes().hidden_names().empty());
}

TEST_F(HistoryScreens, RowsPastTheEndOfAStoreReplacedByAShorterOneStayEmpty) {
  auto& app = app::myapp();
  // Row i holds draw 1300 - i, so the thirty rows run from 1300 down to 1271.
  for (int i = 0; i < 30; ++i)
    app.results("ozlotto_data_info")
        .push_back(draw(std::to_string(1300 - i), "2018-01-01", numbers(1, 7), {"8", "9"}));
  open("scr_drawhistory");
  scene_->select(*data::game(3));
  engine::TableView& table = list(*data::game(3));
  ASSERT_EQ(table.row_count(), 30u);
  EXPECT_EQ(text_named(row(table, 0), "draw_number"), "Draw Number:1300");

  // The store is replaced behind the open screen, without reopening it. The list still has 30
  // rows, but only rows 0 and 1 have a record now.
  app.results("ozlotto_data_info") = {draw("2001", "2018-04-01", numbers(1, 7), {"8", "9"}),
                                      draw("2000", "2018-03-28", numbers(1, 7), {"8", "9"})};
  EXPECT_EQ(row(table, 25).size(), 0u);  // built after the refresh, past the new end
  EXPECT_EQ(row(table, 29).size(), 0u);
  EXPECT_EQ(table.row_count(), 30u);  // as many rows as when the screen was built
  // Row 1 stood for draw 1299 in the old store. Scrolling back from row 29 fills it from the new
  // one.
  EXPECT_EQ(text_named(row(table, 1), "draw_number"), "Draw Number:2000");
}

}  // namespace
}  // namespace home_test
