// The Checking screen as a player meets it: the built app run through the driver, offline.
// Each test is one scripted run (or one per language) whose dumps are read afterwards.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/screens/check_oracle.hpp"
#include "tests/screens/list_support.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/dump_query.hpp"
#include "tests/support/paths.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::dump_dialog_layer;
using testing_support::dump_named;
using testing_support::dump_scene_layer;

// A script with named dumps, so that a test reads "after_limit" instead of dump 7.
class Script {
 public:
  // Adds one driver command per call, newline included. Because it returns the script, helper
  // calls and raw commands mix in one chain and run in the order written.
  Script& operator<<(const std::string& line) {
    text_ += line + "\n";
    return *this;
  }
  // The index is the position of this dump among all dumps of the script, which is how the run's
  // result is asked for it. A dump command written through << directly would not be counted, and
  // every later label would then point one dump too early. A label used twice keeps only the later
  // dump within reach.
  Script& dump(const std::string& label) {
    index_[label] = count_++;
    return *this << "dump " + label + ".json";
  }
  // Into the Checking tab once the loading scene has made way for Last Draw.
  Script& enter() {
    return *this << "wait 3100"
                 << "tap name=tab#3"
                 << "wait 20";
  }
  // Names a node as the dump does; a suffix such as "#12" picks the one with that id among nodes
  // sharing the name.
  Script& tap(const std::string& name) { return *this << "tap name=" + name; }
  // A tap toggles: a ball that is already marked loses its mark, which the tests use to take marks
  // back.
  Script& tap_balls(std::initializer_list<int> numbers) {
    for (int n : numbers) tap("lotto_no#" + std::to_string(n));
    return *this;
  }
  // The dump that is to show the alert's text has to be taken before this call.
  Script& close_alert() { return tap("confirm_button"); }
  // Throws std::out_of_range for a label that was never dumped, so a misspelt label fails the test
  // instead of reading some other dump.
  size_t at(const std::string& label) const { return index_.at(label); }
  // The quit line goes on the returned copy only, so one script can be run several times, as the
  // language test does.
  std::string text() const { return text_ + "quit\n"; }

 private:
  std::string text_;
  std::map<std::string, size_t> index_;
  size_t count_ = 0;
};

// Plays the script in one run of the app. The caller's arguments follow the defaults, and an empty
// documents path leaves the choice of directory to the runner; the result's documents member then
// tells where the app's files are.
testing_support::AppRun run(const Script& script, std::vector<std::string> args = {},
                            fs::path documents = {}) {
  testing_support::AppRunOptions options;
  options.args = {"--device", "iphone4", "--seed", "1"};
  options.args.insert(options.args.end(), args.begin(), args.end());  // a later --seed wins
  options.documents = std::move(documents);
  auto result = testing_support::run_lumbora(script.text(), options);
  // Non-fatal, so a bad exit is reported with the app's stderr and the test still goes on to its
  // own checks.
  EXPECT_EQ(result.exit_code, 0) << result.stderr_text;
  return result;
}

const json& scene(const json& dump) {
  return dump_scene_layer(dump);
}

// Finds the single node of that name below root. None or several is recorded as a failure; with
// several the first is returned, with none it throws, since there is nothing to refer to. The
// reference points into root, so the dump must outlive it. Some tests call this for the count
// check alone and drop the result.
const json& one(const json& root, std::string_view name) {
  auto all = dump_named(root, name);
  EXPECT_EQ(all.size(), 1u) << name;
  if (all.empty()) throw std::runtime_error("no node " + std::string(name));
  return *all.front();
}

// x and y are a node's top left corner, so half the size leads to the centre: x 10 and w 28 give
// 24.
double centre_x(const json& n) {
  return n["x"].get<double>() + n["w"].get<double>() / 2;
}
double centre_y(const json& n) {
  return n["y"].get<double>() + n["h"].get<double>() / 2;
}
// A mark shows as full opacity, while an unmarked pad ball stands at 0.3. The tolerance only
// absorbs rounding, so a ball caught halfway through a fade counts as unmarked.
bool marked(const json& ball) {
  return std::abs(ball["alpha"].get<double>() - 1) < 1e-6;
}
// Ids are strings in the dump, even when they are numbers; std::stoi throws on one that does not
// start with a number.
int id_of(const json& n) {
  return std::stoi(n["id"].get<std::string>());
}

// The pad balls, by number.
std::map<int, const json*> pad(const json& dump) {
  // The map sorts by number, so the lists built from it are ascending whatever the order in the
  // dump. Two balls with the same number would collapse into one entry; a test that looks for
  // duplicates has to count the nodes themselves. The pointers lead into the dump.
  std::map<int, const json*> balls;
  for (const json* ball : dump_named(scene(dump), "lotto_no")) balls[id_of(*ball)] = ball;
  return balls;
}

// The screen holds 80 balls for every game and hides those beyond the current game's range, so
// this list is the range on show, in ascending order.
std::vector<int> visible_pad(const json& dump) {
  std::vector<int> out;
  for (auto [n, ball] : pad(dump))
    if ((*ball)["visible"].get<bool>()) out.push_back(n);
  return out;
}

// Hidden balls are looked at too. A Keno mark on 50 that survived a change to Powerball would
// therefore appear here although the player could not see it.
std::vector<int> marked_pad(const json& dump) {
  std::vector<int> out;
  for (auto [n, ball] : pad(dump))
    if (marked(*ball)) out.push_back(n);
  return out;
}

// The numbers 1 to n in ascending order, the form in which visible_pad and marked_pad return
// theirs; empty for n below 1.
std::vector<int> one_to(int n) {
  std::vector<int> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

// Digit row r (1 to 6), ball i is digit i.
std::vector<const json*> digit_row(const json& dump, int row) {
  // Sorting by id makes the position in the vector equal the digit, provided the row holds all of
  // 0 to 9, and independent of the order of the nodes in the dump.
  auto balls = dump_named(scene(dump), "super66_row" + std::to_string(row));
  std::sort(balls.begin(), balls.end(),
            [](const json* a, const json* b) { return id_of(*a) < id_of(*b); });
  return balls;
}

// Row after row, so with ten balls each, row 2 digit 4 is at index 10 + 4 = 14. Two dumps of the
// same screen can then be compared index by index.
std::vector<const json*> all_digits(const json& dump) {
  std::vector<const json*> out;
  for (int r = 1; r <= 6; ++r)
    for (const json* ball : digit_row(dump, r)) out.push_back(ball);
  return out;
}

// The confirm dialog's message, or nothing when no dialog is open.
std::optional<std::string> alert(const json& dump) {
  // Looks in the dialog layer only, so a text node of the same name in the scene would not pass
  // for an open alert.
  auto messages = dump_named(dump_dialog_layer(dump), "confirm_message");
  if (messages.empty()) return std::nullopt;
  return (*messages.front())["text"].get<std::string>();
}

// The dump carries a null here when no list is open. The key itself has to exist, because
// operator[] on a const json cannot add it.
std::optional<std::string> overlay(const json& dump) {
  if (dump["overlay"].is_null()) return std::nullopt;
  return dump["overlay"].get<std::string>();
}

// What the rules test expects of one game whose numbers are marked on the pad. Super 66 has no
// such entry, as its digits come from the lucky pick alone; the tests script it separately.
struct Game {
  // The draw type, equal to the logo's id in the selector and to draw_type in the database.
  int code;
  const char* logo;
  // The highest ball shown, the number of marks after which the next one is refused, and the
  // fewest marks with which a check opens the list. Oz Lotto is the one game here where the last
  // two differ: it takes 7 marks but checks from 6.
  int pad_max, most_marks, check_needs;
  // Name of the overlay that a successful check opens.
  const char* list;
  const char* cant_save;
  const char* limit;
};

const Game kBallGames[] = {
    {1, "btn_powerball", 40, 6, 6, "check_lotto_draw", "Can't Save PowerBall!",
     "Select more than 6 numbers!"},
    {2, "btn_monwed", 45, 6, 6, "check_lotto_draw", "Can't Save Monday & Wednesday Lotto!",
     "Select more than 6 numbers!"},
    {3, "btn_ozlotto", 45, 7, 6, "check_lotto_draw", "Can't Save OZ Lotto!",
     "Select more than 7 numbers!"},
    {4, "btn_satlotto", 45, 6, 6, "check_lotto_draw", "Can't Save Saturday Lotto!",
     "Select more than 6 numbers!"},
    {7, "btn_keno", 80, 10, 10, "check_keno_draw", "Can't Save Keno!",
     "Select more than 10 numbers!"},
};

// ---------------------------------------------------------------------------------------

TEST(CheckingScreen, OpensOnPowerballWithNothingMarkedAndTheLuckyButtonPulsing) {
  // Enters the tab by hand instead of through enter(), whose closing wait of 20 ms would shift the
  // pulse: the fade loses about 0.02 in that time, which is the whole tolerance used below. The
  // labels give the time since the tap, as the sum of the waits.
  Script s;
  s << "wait 3100"
    << "tap name=tab#3";
  s.dump("t0") << "wait 250";
  s.dump("t250") << "wait 750";
  s.dump("t1000") << "wait 500";
  s.dump("t1500") << "wait 500";
  s.dump("t2000");
  auto r = run(s);
  const json& d = r.dump(s.at("t0"));
  EXPECT_EQ(d["scene"], "scr_checking_draw");

  // The six logos in table order, the highlight behind Powerball's.
  const json& selector = one(scene(d), "game_selector");
  std::vector<std::string> names;
  std::vector<std::string> ids;
  // Starts left of the screen so that the first logo passes; from then on each logo must lie
  // further right than the one before.
  double last_x = -1;
  for (const json* b :
       testing_support::dump_find(selector, [](const json& n) { return n["type"] == "button"; })) {
    names.push_back((*b)["name"]);
    ids.push_back((*b)["id"]);
    EXPECT_GT((*b)["x"].get<double>(), last_x);
    last_x = (*b)["x"].get<double>();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"btn_powerball", "btn_monwed", "btn_ozlotto",
                                             "btn_satlotto", "btn_supper66", "btn_keno"}));
  // The ids are draw types, not positions: there is no 6, and Keno, sixth in the row, is 7.
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "7"}));
  const json& highlight = one(selector, "button_status");
  EXPECT_EQ(highlight["image"], "images/btn_orange.png");
  const json& powerball = one(selector, "btn_powerball");
  EXPECT_NEAR(centre_x(highlight), centre_x(powerball), 0.5);
  EXPECT_NEAR(centre_y(highlight), centre_y(powerball), 0.5);

  EXPECT_EQ(visible_pad(d), one_to(40));
  EXPECT_EQ(pad(d).size(), 80u);
  // Runs over all 80 balls, the 40 hidden ones included, so a later change of game starts from
  // unmarked balls.
  for (auto [n, ball] : pad(d)) {
    EXPECT_NEAR((*ball)["alpha"].get<double>(), 0.3, 1e-6) << n;
    EXPECT_EQ(testing_support::dump_texts_under(*ball),
              std::vector<std::string>{std::to_string(n)});
    EXPECT_EQ(testing_support::dump_image_in(*ball), "images/circle_yellow.png");
  }
  for (const json* ball : all_digits(d)) EXPECT_FALSE((*ball)["visible"].get<bool>());
  EXPECT_EQ(all_digits(d).size(), 60u);

  for (const char* name : {"btn_rest", "btn_check", "btn_save"}) one(scene(d), name);
  const json& lucky = one(scene(d), "btn_lucky");
  EXPECT_EQ(testing_support::dump_image_in(lucky), "button/btn_lucky_en.png");
  EXPECT_NEAR(lucky["w"].get<double>(), 320, 1e-3);

  // Down to almost nothing over a second, back over the next.
  const std::pair<const char*, double> pulse[] = {
      {"t0", 1}, {"t250", 0.7525}, {"t1000", 0.01}, {"t1500", 0.505}, {"t2000", 1}};
  // The pulse is linear between 1 and 0.01. A quarter of the way down gives 1 - 0.25 * 0.99 =
  // 0.7525, and halfway back up gives 0.01 + 0.5 * 0.99 = 0.505.
  for (auto [label, alpha] : pulse)
    EXPECT_NEAR(one(scene(r.dump(s.at(label))), "btn_lucky")["alpha"].get<double>(), alpha, 0.02)
        << label;

  // Nothing the player must see lies under the banner or the tab bar.
  for (const char* name : {"btn_lucky", "game_selector", "btn_rest", "btn_check", "btn_save"}) {
    const json& n = one(scene(d), name);
    EXPECT_GE(n["y"].get<double>(), 50) << name;
    EXPECT_LE(n["y"].get<double>() + n["h"].get<double>(), 430) << name;
  }
  // Checks hidden balls as well, so the places of 41 to 80 also stay above the tab bar.
  for (auto [n, ball] : pad(d)) EXPECT_LE((*ball)["y"].get<double>() + 28, 430) << n;
}

// The lucky button and the selector stand still from game to game; under them the pad of the
// game shown (or Super 66's rows and result line) and the three buttons share the room down
// to the tab bar evenly, so that neither a short pad nor a tall screen leaves one wide band.
TEST(CheckingScreen, ThePadAndTheButtonsShareTheRoomUnderTheSelectorEvenlyForTheGameShown) {
  // The same script runs on three screens; a fresh Script per screen lets the logo names serve
  // again as dump labels.
  for (const char* device : {"iphone4", "iphone5", "1080x2400"}) {
    SCOPED_TRACE(device);
    Script s;
    s.enter();
    for (const char* logo : {"btn_powerball", "btn_monwed", "btn_supper66", "btn_keno"})
      s.tap(logo).dump(logo);
    // A phone of no known model by its pixels, or a preset.
    const bool pixels = std::string(device).find('x') != std::string::npos;
    // An 'x' in the name, as in "1080x2400", selects the pixel form. In both forms these arguments
    // come after the "--device iphone4" that run() puts first, and have to prevail over it for the
    // trace to name the right screen.
    auto r = run(s, pixels ? std::vector<std::string>{"--model", "Pixel", "--pixels", device}
                           : std::vector<std::string>{"--device", device});
    const json* first = nullptr;
    for (const char* logo : {"btn_powerball", "btn_monwed", "btn_supper66", "btn_keno"}) {
      SCOPED_TRACE(logo);
      const json& d = r.dump(s.at(logo));
      // The first game's dump is the reference that the later games' lucky button and selector are
      // held against. It points into r, which lives as long as the loop.
      if (!first) first = &d;
      for (const char* still : {"btn_lucky", "game_selector"})
        EXPECT_EQ(one(scene(d), still)["y"], one(scene(*first), still)["y"]) << still;

      // The top and bottom of what is shown of the pad or the digit rows.
      double top = 1e9, bottom = -1e9;
      // Widens the span from top to bottom by one node. Hidden nodes must not be passed in, since
      // they keep a position and would stretch the span beyond what the player sees.
      const auto take = [&](const json& n) {
        top = std::min(top, n["y"].get<double>());
        bottom = std::max(bottom, n["y"].get<double>() + n["h"].get<double>());
      };
      for (auto [n, ball] : pad(d))
        if ((*ball)["visible"].get<bool>()) take(*ball);
      for (const json* digit : all_digits(d))
        if ((*digit)["visible"].get<bool>()) take(*digit);
      // The result line belongs to the Super 66 block; left out, the span would cover the digit
      // rows alone and the gap on its side would be measured wrongly.
      if (std::string(logo) == "btn_supper66") take(one(scene(d), "result_line"));
      // The start values are the wrong way round, so this stops the test when nothing was visible,
      // before the gaps are worked out from 1e9.
      ASSERT_LT(top, bottom);

      const json& selector = one(scene(d), "game_selector");
      const json& button = one(scene(d), "btn_check");
      const double tab_bar_top =
          one(testing_support::dump_top_layer(d), "tabbar")["y"].get<double>();
      // The three bands of free room. With a selector ending at 150, a pad from 170 to 330, a
      // button from 350 to 380 and the tab bar at 400, each band is 20.
      const double above = top - (selector["y"].get<double>() + selector["h"].get<double>());
      const double between = button["y"].get<double>() - bottom;
      const double below = tab_bar_top - (button["y"].get<double>() + button["h"].get<double>());
      // Equal gaps alone would also hold for blocks that touch or overlap by the same amount, so
      // the first gap has to be positive.
      EXPECT_GT(above, 0);
      EXPECT_NEAR(between, above, 0.5);
      EXPECT_NEAR(below, above, 0.5);
      for (const char* name : {"btn_rest", "btn_save"})
        EXPECT_EQ(one(scene(d), name)["y"], button["y"]) << name;
    }
  }
}

// One run plays the same steps for each pad game, then Super 66, and the dumps are judged
// afterwards. The steps depend on each other: each leaves the marks that the next one starts from.
TEST(CheckingScreen, EveryGameKeepsItsRangeLimitCheckAndSaveRules) {
  Script s;
  s.enter();
  for (const Game& g : kBallGames) {
    // The draw type goes in front of each label, as in "3limit", so that the games do not
    // overwrite each other's dumps.
    const std::string c = std::to_string(g.code);
    s.tap(g.logo);
    s.dump(c + "chosen");
    s.tap("btn_save");
    s.dump(c + "nothing_saved").close_alert();
    // Marks one ball fewer than a check needs. The check must then do nothing, so there is no
    // alert to close before the next taps.
    for (int n = 1; n < g.check_needs; ++n) s.tap_balls({n});
    s.tap("btn_check").dump(c + "too_few");
    // Adds the one mark that was wanting. The 200 ms let the list finish its fade before it is
    // dumped and closed.
    s.tap_balls({g.check_needs}).tap("btn_check") << "wait 200";
    s.dump(c + "enough").tap("list_btn_back");
    // Fills up to the limit. This adds ball 7 for Oz Lotto and does nothing for the games whose
    // limit equals what a check needs.
    for (int n = g.check_needs + 1; n <= g.most_marks; ++n) s.tap_balls({n});
    // One ball over the limit: it must raise the alert and stay unmarked.
    s.tap_balls({g.most_marks + 1});
    s.dump(c + "limit").close_alert();
    // The refused mark did not count: taking back all but one mark above what a check
    // needs leaves too few.
    const int back = g.most_marks - g.check_needs + 1;
    // For Powerball back is 6 - 6 + 1 = 1 and for Oz Lotto 7 - 6 + 1 = 2, which leaves 5 marks in
    // both. Had the refused ball been counted, 6 would be left and the check would open the list.
    for (int n = 1; n <= back; ++n) s.tap_balls({n});
    s.tap("btn_check").dump(c + "one_less");
    // Marks the same balls again, which must work without an alert now that there is room under
    // the limit.
    for (int n = 1; n <= back; ++n) s.tap_balls({n});
    s.dump(c + "remarked");
  }
  // Powerball was the first game played, so returning to it shows that its earlier marks did not
  // wait for the player.
  s.tap("btn_powerball").dump("back_to_powerball");

  // Super 66: digit balls ignore touches; nothing to save or check before a lucky pick.
  s.tap("btn_supper66").dump("5chosen");
  s.tap("super66_row2#4").tap("super66_row6#1").dump("5touched");
  s.tap("btn_save").dump("5nothing_saved").close_alert();
  s.tap("btn_check").dump("5too_few");
  // The pick runs in several passes; the wait lets it end before the check reads the six digits.
  s.tap("btn_lucky") << "wait 700";
  s.tap("btn_check") << "wait 200";
  s.dump("5enough");
  auto r = run(s);

  for (const Game& g : kBallGames) {
    SCOPED_TRACE(g.logo);
    const std::string c = std::to_string(g.code);
    // Taken right after the logo was tapped. For each game but the first, the game before it still
    // had its full set of marks at that moment.
    const json& chosen = r.dump(s.at(c + "chosen"));
    EXPECT_EQ(visible_pad(chosen), one_to(g.pad_max));
    EXPECT_TRUE(marked_pad(chosen).empty()) << "changing game clears every mark";
    for (const json* ball : all_digits(chosen)) EXPECT_FALSE((*ball)["visible"].get<bool>());
    const json& highlight = one(scene(chosen), "button_status");
    EXPECT_NEAR(centre_x(highlight), centre_x(one(scene(chosen), g.logo)), 0.5);

    EXPECT_EQ(alert(r.dump(s.at(c + "nothing_saved"))), g.cant_save);
    // Neither a list nor an alert may appear, so both are looked at in the same dump.
    EXPECT_EQ(overlay(r.dump(s.at(c + "too_few"))), std::nullopt);
    EXPECT_EQ(alert(r.dump(s.at(c + "too_few"))), std::nullopt) << "a short check says nothing";
    EXPECT_EQ(overlay(r.dump(s.at(c + "enough"))), g.list);

    const json& limit = r.dump(s.at(c + "limit"));
    EXPECT_EQ(alert(limit), g.limit);
    EXPECT_EQ(marked_pad(limit), one_to(g.most_marks)) << "the first marks stay";
    EXPECT_EQ(overlay(r.dump(s.at(c + "one_less"))), std::nullopt);
    EXPECT_EQ(marked_pad(r.dump(s.at(c + "remarked"))), one_to(g.most_marks));
  }
  const json& back = r.dump(s.at("back_to_powerball"));
  EXPECT_TRUE(marked_pad(back).empty());
  EXPECT_EQ(visible_pad(back), one_to(40));

  const json& s66 = r.dump(s.at("5chosen"));
  EXPECT_TRUE(visible_pad(s66).empty()) << "the pad is hidden for Super 66";
  for (const json* ball : all_digits(s66)) {
    EXPECT_TRUE((*ball)["visible"].get<bool>());
    EXPECT_FALSE(marked(*ball));
  }
  // Both lists are in row and digit order, so equal indexes are the same ball before and after the
  // taps.
  const auto before = all_digits(s66), after = all_digits(r.dump(s.at("5touched")));
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ((*before[i])["alpha"], (*after[i])["alpha"]);
    EXPECT_EQ((*before[i])["x"], (*after[i])["x"]);
  }
  EXPECT_EQ(alert(r.dump(s.at("5nothing_saved"))), "Can't Save Super66!");
  EXPECT_EQ(overlay(r.dump(s.at("5too_few"))), std::nullopt);
  EXPECT_EQ(overlay(r.dump(s.at("5enough"))), "check_lotto_draw");
}

// The script is built once and played once per language, so the dump labels mean the same moment
// in each run.
TEST(CheckingScreen, MessagesSpeakTheCurrentLanguage) {
  struct Texts {
    const char* language;
    const char* lucky_image;
    const char* limit6;
    const char* limit7;
    const char* limit10;
    const char* saved;
    const char* cant_save;
  };
  const Texts languages[] = {
      {"en-AU", "button/btn_lucky_en.png", "Select more than 6 numbers!",
       "Select more than 7 numbers!", "Select more than 10 numbers!", "My Favorite Number Saved!",
       "Can't Save Keno!"},
      {"zh-Hant-TW", "button/btn_lucky_zh-Hant.png", "點選號碼六個幸運號碼！",
       "點選號碼7個幸運號碼！", "點選號碼10個幸運號碼！", "心水組合已經保存！", "不能保存心水組合"},
      {"zh-Hans-CN", "button/btn_lucky_zh-Hans.png", "点选号码六个幸运号码！",
       "点选号码7个幸运号码！", "点选号码10个幸运号码！", "心水组合已经保存！", "不能保存心水組合"},
  };
  Script s;
  s.enter();
  s.tap_balls({1, 2, 3, 4, 5, 6, 7}).dump("limit6").close_alert();
  // The six marks outlive the refused seventh, which is why this save succeeds.
  s.tap("btn_save").dump("saved").close_alert();
  s.tap("btn_ozlotto").tap_balls({1, 2, 3, 4, 5, 6, 7, 8}).dump("limit7").close_alert();
  s.tap("btn_keno").tap_balls({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}).dump("limit10").close_alert();
  // Keno is already the current game and still has ten marks. Tapping its logo again must clear
  // them, otherwise the save would succeed and the refusal could not be read.
  s.tap("btn_keno").tap("btn_save").dump("cant_save");
  for (const Texts& t : languages) {
    SCOPED_TRACE(t.language);
    auto r = run(s, {"--language", t.language});
    const json& first = r.dump(s.at("limit6"));
    EXPECT_EQ(testing_support::dump_image_in(one(scene(first), "btn_lucky")), t.lucky_image);
    EXPECT_EQ(alert(first), t.limit6);
    EXPECT_EQ(alert(r.dump(s.at("saved"))), t.saved);
    EXPECT_EQ(alert(r.dump(s.at("limit7"))), t.limit7);
    EXPECT_EQ(alert(r.dump(s.at("limit10"))), t.limit10);
    EXPECT_EQ(alert(r.dump(s.at("cant_save"))), t.cant_save);
  }
}

// ---------------------------------------------------------------------------------------
// The lucky pick, with a fixed seed.

TEST(CheckingScreen, LuckyPickMarksExactlyKDistinctBallsOfTheGamesPad) {
  // The pick is seen at three moments, 150, 250 and 750 ms after the tap, because it shows several
  // sets of marks before it settles; each set has to obey the game's range and count.
  struct Pick {
    const char* logo;
    int pad_max, k;
  };
  const Pick picks[] = {{"btn_powerball", 40, 6},
                        {"btn_monwed", 45, 6},
                        {"btn_ozlotto", 45, 7},
                        {"btn_satlotto", 45, 6},
                        {"btn_keno", 80, 10}};
  Script s;
  s.enter();
  // Start from another game's marks: the pick replaces them.
  s.tap("btn_keno").tap_balls({41, 42, 43});
  // Powerball has to stay first: its first dump is also used to count stars, and a pick made just
  // before would add its own to the number.
  for (const Pick& p : picks) {
    const std::string l = p.logo;
    // Two marks made by hand in the same game. A pick that added to them instead of replacing them
    // could show up to two marks too many.
    s.tap(p.logo).tap_balls({1, 2});
    s.tap("btn_lucky") << "wait 150";
    s.dump(l + "pass1") << "wait 100";
    s.dump(l + "pass2") << "wait 500";
    s.dump(l + "done");
  }
  // A shake while the screen is shown does the same, after one vibration.
  s.tap("btn_monwed") << "shake"
                      << "wait 700";
  s.dump("shaken") << "wait 4000";
  s.dump("stars_gone");
  // The fixed seed makes the comparisons between passes repeatable; with a random one, two passes
  // could draw the same set by chance.
  auto r = run(s, {"--seed", "20180324"});
  // Every star of the bursts: the dump gives each emitter's live particles.
  auto stars = [](const json& dump) {
    size_t n = 0;
    for (const json* e : testing_support::dump_find(
             scene(dump), [](const json& node) { return node.value("type", "") == "emitter"; }))
      n += (*e)["particles"].get<size_t>();
    return n;
  };

  for (const Pick& p : picks) {
    SCOPED_TRACE(p.logo);
    const std::string l = p.logo;
    std::vector<std::vector<int>> passes;
    for (const char* when : {"pass1", "pass2", "done"}) {
      const json& d = r.dump(s.at(l + when));
      const auto marks = marked_pad(d);
      // The marks come from a map keyed by number, so this count is of distinct balls.
      EXPECT_EQ(marks.size(), static_cast<size_t>(p.k)) << when;
      for (int n : marks) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, p.pad_max);
      }
      EXPECT_EQ(visible_pad(d), one_to(p.pad_max));
      passes.push_back(marks);
    }
    EXPECT_NE(passes[0], passes[1]) << "the marks jump from pass to pass";
    EXPECT_NE(passes[1], passes[2]);
  }
  const json& shaken = r.dump(s.at("shaken"));
  EXPECT_EQ(marked_pad(shaken).size(), 6u);
  // Thirty stars at each ball marked: one pass of Powerball's six at 150 ms. They live while
  // they last and are all gone once the last pass's are over 4 s old.
  EXPECT_EQ(stars(r.dump(s.at("btn_powerballpass1"))), 6u * 30u);
  EXPECT_GT(stars(shaken), 0u);
  EXPECT_EQ(stars(r.dump(s.at("stars_gone"))), 0u);
  // Each comparison adds 0 or 1, which counts the matching log lines up to this dump.
  size_t vibrations = 0;
  for (const auto& line : shaken["log"]) vibrations += line == "system: vibrate";
  EXPECT_EQ(vibrations, 1u);
}

// Compares two picks in a row with the positions from before the first one, so a ball that the
// second pick failed to send home would be found out of place.
TEST(CheckingScreen, Super66PickPutsOneDigitPerRowOnTheResultLineAndRepicksFromHome) {
  Script s;
  s.enter();
  s.tap("btn_supper66").dump("home");
  s.tap("btn_lucky") << "wait 700";
  s.dump("first");
  s.tap("btn_lucky") << "wait 700";
  s.dump("second");
  auto r = run(s, {"--seed", "7"});

  const json& home = r.dump(s.at("home"));
  // The top left corner of each ball by row and digit, read before any pick has moved one.
  std::map<std::pair<int, int>, std::pair<double, double>> home_of;
  for (int row = 1; row <= 6; ++row)
    for (const json* b : digit_row(home, row))
      home_of[{row, id_of(*b)}] = {(*b)["x"].get<double>(), (*b)["y"].get<double>()};

  // Row r is expected at index r - 1; the check of each place's id below confirms that the dump
  // lists them so.
  auto places = dump_named(scene(home), "result_place");
  ASSERT_EQ(places.size(), 6u);
  std::vector<int> digits[2];
  int pick = 0;
  for (const char* label : {"first", "second"}) {
    SCOPED_TRACE(label);
    const json& d = r.dump(s.at(label));
    for (int row = 1; row <= 6; ++row) {
      int marks = 0;
      for (const json* b : digit_row(d, row)) {
        const auto at = std::make_pair((*b)["x"].get<double>(), (*b)["y"].get<double>());
        // The picked ball sits on the result line, where it differs in size or origin perhaps from
        // its place, so centres are compared; the others are compared by their corner with their
        // own earlier position.
        if (marked(*b)) {
          ++marks;
          digits[pick].push_back(id_of(*b));
          const json& place = *places[static_cast<size_t>(row - 1)];
          EXPECT_EQ(place["id"], std::to_string(row));
          EXPECT_NEAR(centre_x(*b), centre_x(place), 0.5) << "row " << row;
          EXPECT_NEAR(centre_y(*b), centre_y(place), 0.5) << "row " << row;
        } else {
          // Every other ball, the first pick's included, is back in its row.
          auto [hx, hy] = home_of[{row, id_of(*b)}];
          // Much tighter than the half point allowed on the result line, because this is the same
          // ball measured twice.
          EXPECT_NEAR(at.first, hx, 0.01) << "row " << row << " digit " << id_of(*b);
          EXPECT_NEAR(at.second, hy, 0.01) << "row " << row << " digit " << id_of(*b);
        }
      }
      EXPECT_EQ(marks, 1) << "row " << row;
    }
    ++pick;
  }
  // The result line reads left to right in row order.
  for (size_t i = 1; i < places.size(); ++i)
    EXPECT_GT((*places[i])["x"].get<double>(), (*places[i - 1])["x"].get<double>());
  // Holds for this seed. In general two picks may agree, so a change of seed or of the order of
  // random draws can call for another seed.
  EXPECT_NE(digits[0], digits[1]);
}

// ---------------------------------------------------------------------------------------
// Saving a favourite.

// Every row of the table `draw`: draw_no, draw_date (null as ""), no1..no10 (null as -1),
// draw_type.
struct Row {
  // Favourites are saved without a date, so the tests expect true here.
  bool date_null;
  // -1 rather than 0 marks an empty column, because 0 is a real Super 66 digit.
  std::vector<int> no;  // -1 for empty
  int draw_type;
  // Lets whole vectors of rows be compared in one check, field by field.
  bool operator==(const Row&) const = default;
};

// Lets GoogleTest print a row readably when a comparison fails, as in "{type 2: 45 -1 -1 ...}",
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  out << "{type " << row.draw_type << (row.date_null ? "" : ", a date") << ":";
  for (int n : row.no) out << " " << n;
  return out << "}";
}

// Reads the saved sets straight from the database file, in draw_no order, which the tests take as
// the order of saving. Opened read-only, it can neither create nor alter the file. If the open or
// the query fails, the failure is recorded and the result is empty.
std::vector<Row> favourites(const fs::path& file) {
  std::vector<Row> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // The order of the columns matters below: 0 is the date, 1 to 10 are the numbers and 11 is the
  // draw type.
  EXPECT_EQ(sqlite3_prepare_v2(db,
                               "select draw_date, no1, no2, no3, no4, no5, no6, no7, no8, no9, "
                               "no10, draw_type from draw order by draw_no",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  // stmt stays null when the query could not be prepared, and the loop is then skipped.
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    Row row{sqlite3_column_type(stmt, 0) == SQLITE_NULL, {}, sqlite3_column_int(stmt, 11)};
    for (int c = 1; c <= 10; ++c) {
      // The type has to be asked for before the value: sqlite3_column_int turns NULL into 0, which
      // could not be told from a saved digit 0.
      const int type = sqlite3_column_type(stmt, c);
      EXPECT_TRUE(type == SQLITE_NULL || type == SQLITE_INTEGER) << "column no" << c;
      row.no.push_back(type == SQLITE_NULL ? -1 : sqlite3_column_int(stmt, c));
    }
    rows.push_back(row);
  }
  // The statement goes before the connection, since sqlite3_close refuses to close while one is
  // still open. Finalizing a null statement does nothing.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

// Pads the expected numbers to the ten columns of a row: {45} becomes 45 followed by nine times
// -1.
std::vector<int> columns(std::vector<int> filled) {
  filled.resize(10, -1);
  return filled;
}

// Saves once per kind of set in a single run, then compares the alerts with the dumps and the
// stored rows with the database file.
TEST(CheckingScreen, SavingWritesTheMarkedValuesAndKeepsTheMarks) {
  const fs::path documents = testing_support::make_temp_dir("lumbora-checking-save");
  Script s;
  s.enter();
  s.tap("btn_save").dump("nothing").close_alert();
  // Tapped out of order on purpose of the comparison below, which expects the row in ascending
  // order.
  s.tap_balls({31, 9, 40, 3, 22, 14}).tap("btn_save").dump("powerball").close_alert();
  // A single mark is enough to save, unlike a check, which needs six here.
  s.tap("btn_monwed").tap_balls({45}).tap("btn_save").close_alert();
  // Six of the seven possible marks, so the seventh column has to stay empty.
  s.tap("btn_ozlotto").tap_balls({45, 1, 20, 33, 2, 7}).tap("btn_save").close_alert();
  s.tap("btn_keno").tap_balls({80, 79, 1, 2, 3, 50, 41, 66, 12, 13}).tap("btn_save");
  s.dump("keno").close_alert();
  s.tap("btn_supper66").tap("btn_lucky") << "wait 700";
  s.tap("btn_save").dump("super66").close_alert();
  // This seed's Super 66 pick starts with a 0 (checked below): saved as 0, not empty.
  auto r = run(s, {"--seed", "1"}, documents);

  EXPECT_EQ(alert(r.dump(s.at("nothing"))), "Can't Save PowerBall!");
  const json& pb = r.dump(s.at("powerball"));
  EXPECT_EQ(alert(pb), "My Favorite Number Saved!");
  EXPECT_EQ(marked_pad(pb), (std::vector<int>{3, 9, 14, 22, 31, 40})) << "the marks stay";
  EXPECT_EQ(marked_pad(r.dump(s.at("keno"))).size(), 10u);
  const json& s66 = r.dump(s.at("super66"));
  EXPECT_EQ(alert(s66), "My Favorite Number Saved!");
  // Collected from row 1 to row 6, the order in which they must be stored; unlike the pad numbers
  // they are not sorted.
  std::vector<int> digits;
  for (int row = 1; row <= 6; ++row)
    for (const json* b : digit_row(s66, row))
      if (marked(*b)) digits.push_back(id_of(*b));
  ASSERT_EQ(digits.size(), 6u);
  // The point of the case is a leading 0. Should the seed stop producing one, the test stops here
  // instead of passing without having tried it.
  ASSERT_EQ(digits[0], 0) << "pick another seed";

  const auto rows = favourites(documents / "db.sqlite");
  // One entry per successful save, in the order of the script. The refused first save has none, so
  // a row written for it would shift the whole list.
  const std::vector<Row> expected = {
      {true, columns({3, 9, 14, 22, 31, 40}), 1},
      {true, columns({45}), 2},
      {true, columns({1, 2, 7, 20, 33, 45}), 3},
      {true, columns({1, 2, 3, 12, 13, 41, 50, 66, 79, 80}), 7},
      {true, columns(digits), 5},
  };
  EXPECT_EQ(rows, expected);
  fs::remove_all(documents);
}

// Makes the database refuse the insert while everything else works, then expects the same alert as
// for an empty set, with the marks still there for another try.
TEST(CheckingScreen, AFailedWriteIsNotConfirmedAndKeepsTheMarks) {
  const fs::path documents = testing_support::make_temp_dir("lumbora-checking-refuse");
  // The database is put in place before the app starts, so that the app opens this copy with the
  // trigger already in it.
  fs::copy_file(testing_support::resource_dir() / "db.sqlite", documents / "db.sqlite");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((documents / "db.sqlite").c_str(), &db), SQLITE_OK);
    // The trigger aborts each insert into the table, so the app can open and read the database but
    // not add a favourite.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse_insert BEFORE INSERT ON draw BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Script s;
  s.enter();
  s.tap_balls({5, 17}).tap("btn_save").dump("refused").close_alert();
  s.tap("btn_keno").tap_balls({70}).tap("btn_save").dump("keno_refused");
  auto r = run(s, {}, documents);

  const json& refused = r.dump(s.at("refused"));
  EXPECT_EQ(alert(refused), "Can't Save PowerBall!");
  EXPECT_EQ(marked_pad(refused), (std::vector<int>{5, 17}));
  EXPECT_EQ(alert(r.dump(s.at("keno_refused"))), "Can't Save Keno!");
  // Confirms in the file itself that nothing was stored by either attempt.
  EXPECT_TRUE(favourites(documents / "db.sqlite").empty());
  fs::remove_all(documents);
}

// ---------------------------------------------------------------------------------------

TEST(CheckingScreen, ComingBackStartsAfreshOnPowerball) {
  // Leaves the tab 30 ms after the tap on the lucky button, while the pick is still running, so a
  // pass that went on after leaving would show as marks on the new screen.
  Script s;
  s.enter();
  s.tap("btn_keno").tap_balls({1, 50, 80});
  s.tap("btn_supper66").tap("btn_lucky") << "wait 30";
  s << "tap name=tab#1"
    << "tap name=tab#3"
    << "wait 20";
  s.dump("again");
  auto r = run(s);
  const json& d = r.dump(s.at("again"));
  EXPECT_EQ(d["scene"], "scr_checking_draw");
  const json& selector = one(scene(d), "game_selector");
  EXPECT_NEAR(centre_x(one(selector, "button_status")), centre_x(one(selector, "btn_powerball")),
              0.5);
  EXPECT_EQ(visible_pad(d), one_to(40));
  EXPECT_TRUE(marked_pad(d).empty());
  for (const json* ball : all_digits(d)) {
    EXPECT_FALSE((*ball)["visible"].get<bool>());
    EXPECT_FALSE(marked(*ball));
  }
  // Counts the nodes directly; pad() would merge two screens' balls of the same number and hide a
  // second screen.
  EXPECT_EQ(dump_named(dump_scene_layer(d), "lotto_no").size(), 80u) << "one screen, not two";
}

// ---------------------------------------------------------------------------------------
// The check list over this screen, and what a save leaves for the My Favourite tab.

json read_json(const fs::path& file) {
  // A file that cannot be opened reads as empty input, on which json::parse throws, so the test
  // fails here and not on absent draws later.
  std::ifstream in(file);
  return json::parse(in);
}

// The overlay's own opacity: the cross-fade works on it.
double overlay_alpha(const json& dump) {
  // Only for a dump with a list open: at(0) throws when the overlay layer has no children.
  return testing_support::dump_overlay_layer(dump)["children"].at(0)["alpha"].get<double>();
}

// A built row against the same draw as the oracle lights it for these marks.
void expect_lights(const list_support::ListRow& row, int draw_type, const json& draw,
                   const std::vector<int>& marks) {
  // The trace names the draw in each failure, as the callers run this over many rows.
  SCOPED_TRACE(row.number);
  const std::vector<std::string> fields = check_oracle::row_fields(draw_type);
  const std::vector<bool> expected = check_oracle::lights(draw_type, draw, marks);
  // Opacity of an unlit number. An unlit Keno ball is expected with number 0.3 over picture 1, an
  // unlit lotto ball with 0.5 for both, and a lit ball with 1 for both.
  const double unlit = draw_type == 7 ? 0.3 : 0.5;
  // Stops before the loop could index past the row's balls. It leaves this function only; the
  // caller goes on with its next row.
  ASSERT_EQ(row.balls.size(), fields.size());
  for (size_t b = 0; b < fields.size(); ++b) {
    EXPECT_EQ(row.balls[b].field, fields[b]);
    EXPECT_EQ(row.balls[b].text, draw[fields[b]].get<std::string>());
    EXPECT_EQ(row.balls[b].number, expected[b] ? 1 : unlit) << fields[b];
    // Keno keeps every ball image opaque; the lotto lists fade the picture with its number.
    EXPECT_EQ(row.balls[b].picture, draw_type == 7 || expected[b] ? 1 : 0.5) << fields[b];
  }
}

// Uses two runs: a first one to learn where the pad balls lie, and a second that opens, taps,
// scrolls, closes and reopens the list. The rows are then held against the draws file the app used
// and against the oracle's lights.
TEST(CheckListOverChecking, FadesInIsModalListsEveryDrawAndClosesToTheSameMarks) {
  struct Case {
    const char* logo;
    int draw_type;
    std::vector<int> marks;        // tapped in this order
    int marked_tap, unmarked_tap;  // pad balls tapped while the list is open
    const char* list;
    // The draws file in the documents directory, read after the run as the reference for the rows.
    const char* cache;
    // Height of one row, used to work out how many rows may be built at once.
    int row_height;
    // Scrolling down: slow drags with a dump after each see every row; flicks go far.
    bool every_row;
  };
  const Case cases[] = {
      {.logo = "btn_powerball",
       .draw_type = 1,
       .marks = {38, 12, 2, 25, 14, 13},
       .marked_tap = 12,
       .unmarked_tap = 7,
       .list = "check_lotto_draw",
       .cache = "powerball_data_info.json",
       .row_height = 60,
       .every_row = true},
      {.logo = "btn_keno",
       .draw_type = 7,
       .marks = {80, 6, 40, 57, 5, 53, 68, 14, 21, 63},
       .marked_tap = 40,
       .unmarked_tap = 41,
       .list = "check_keno_draw",
       .cache = "keno_data_info.json",
       .row_height = 80,
       .every_row = false},
  };
  // These have to be enough to bring each list to its last draw, which is checked after the
  // scrolling; a longer draws file may need more.
  constexpr int kSlowDrags = 26, kFlicks = 16;
  // The taps on the pad under the open list fall on the balls' centres as points: a ball
  // named while the list covers it is a script error, not a touch.
  Script where;
  where.enter();
  for (const Case& c : cases) where.tap(c.logo).dump(c.logo);
  const auto pads = run(where);
  // Taps by coordinates measured in the first run, which is valid because both runs use the same
  // device and the same layout for the game.
  auto tap_under_list = [&](Script& script, const Case& c, int n) {
    const json& ball = *pad(pads.dump(where.at(c.logo))).at(n);
    script << "tap " + std::to_string(centre_x(ball)) + "," + std::to_string(centre_y(ball));
  };
  Script s;
  s.enter();
  for (const Case& c : cases) {
    const std::string p = c.logo;
    s.tap(c.logo);
    for (int n : c.marks) s.tap_balls({n});
    // The dumps fall about 25, 75, 125 and 175 ms after the tap: three during the 150 ms fade and
    // one after it.
    s.dump(p + "marked").tap("btn_check") << "wait 25";
    s.dump(p + "fade25") << "wait 50";
    s.dump(p + "fade75") << "wait 50";
    s.dump(p + "fade125") << "wait 50";
    s.dump(p + "shown");
    // One marked and one unmarked ball. Touches that got through would remove one mark and add
    // another, leaving the count as it was, so the check compares the numbers themselves.
    tap_under_list(s, c, c.marked_tap);
    tap_under_list(s, c, c.unmarked_tap);
    s << "wait 50";
    s.dump(p + "tapped");
    const int steps = c.every_row ? kSlowDrags : kFlicks;
    for (int k = 0; k < steps; ++k) {
      // Each waits for the list to coast to a stop.
      if (c.every_row) {
        // A slow drag of 200 points moves the list by about three rows of 60, little enough for
        // neighbouring dumps to overlap.
        s << "drag 160,400 160,200 2000"
          << "wait 1500";
      } else {
        s << "drag 160,410 160,110 50"
          << "wait 3500";
      }
      s.dump(p + "scrolled" + std::to_string(k));
    }
    s.tap("list_btn_back") << "wait 50";
    // Opened a second time without touching the marks, to see that the list starts from the top
    // again.
    s.dump(p + "closed").tap("btn_check") << "wait 200";
    s.dump(p + "again").tap("list_btn_back") << "wait 50";
  }
  auto r = run(s);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.logo);
    const std::string p = c.logo;
    const json draws = read_json(r.documents / c.cache);
    // Makes sure that there is far more to scroll through than fits on the screen.
    ASSERT_GT(draws.size(), 100u);
    auto number_of = [&](size_t i) {
      return "Draw Number:" + draws[i]["draw_no"].get<std::string>();
    };
    std::map<std::string, size_t> index_of;  // a row's place in the file, by what it shows
    for (size_t i = 0; i < draws.size(); ++i) index_of[number_of(i)] = i;
    ASSERT_EQ(index_of.size(), draws.size()) << "draw numbers name the rows";

    std::vector<int> marks = c.marks;
    // marked_pad returns ascending numbers, so the expectation is sorted; c.marks keeps the order
    // of tapping for the oracle.
    std::sort(marks.begin(), marks.end());
    const json& before = r.dump(s.at(p + "marked"));
    ASSERT_EQ(marked_pad(before), marks);

    // The fade: the list climbs from clear to opaque over 150 ms; its rows come after it.
    std::vector<double> fade;
    for (const char* when : {"fade25", "fade75", "fade125", "shown"}) {
      const json& d = r.dump(s.at(p + when));
      EXPECT_EQ(overlay(d), c.list) << when;
      fade.push_back(overlay_alpha(d));
    }
    EXPECT_GT(fade[0], 0);
    EXPECT_LT(fade[0], fade[1]);
    EXPECT_LT(fade[1], fade[2]);
    EXPECT_LT(fade[2], 1);
    EXPECT_EQ(fade[3], 1);
    // Building the rows must wait until the fade is over, so the list is still empty at 125 ms.
    EXPECT_TRUE(list_support::list_rows(r.dump(s.at(p + "fade125"))).empty());

    // Newest first from the cache's first record; only the rows in view are built.
    const json& shown = r.dump(s.at(p + "shown"));
    const auto top = list_support::list_rows(shown);
    const json& table = list_support::draw_list(shown);
    // The rows in view, one cut by each edge and a spare one beyond each.
    const size_t in_view = static_cast<size_t>(table["h"].get<double>() / c.row_height) + 4;
    ASSERT_GE(top.size(), 3u);
    EXPECT_LE(top.size(), in_view);
    // Counts the lit balls over the first rows; with none lit, the comparison of the lights would
    // prove little.
    size_t lit_balls = 0;
    for (size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(top[i].number, number_of(i));
      EXPECT_EQ(top[i].date, "Draw Date:" + draws[i]["draw_date"].get<std::string>());
      expect_lights(top[i], c.draw_type, draws[i], c.marks);
      lit_balls += list_support::lit(top[i]).size();
    }
    EXPECT_GT(lit_balls, 0u) << "choose marks that the first draws hold";

    // Modal: the taps on the pad below changed neither its marks nor the list.
    const json& tapped = r.dump(s.at(p + "tapped"));
    EXPECT_EQ(overlay(tapped), c.list);
    EXPECT_EQ(marked_pad(tapped), marks);
    EXPECT_EQ(alert(tapped), std::nullopt);
    const auto still = list_support::list_rows(tapped);
    // Equal sizes are needed before the rows are compared by index.
    ASSERT_EQ(still.size(), top.size());
    for (size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(still[i].number, top[i].number);
      EXPECT_EQ(list_support::lit(still[i]), list_support::lit(top[i]));
    }

    // Scrolled: the rows built on the way down are the file's, in its order, and light as
    // the oracle says; the oldest draw is reached at the bottom.
    const int steps = c.every_row ? kSlowDrags : kFlicks;
    std::set<std::string> seen;
    // The rows visible before the first drag count as seen, since the first scrolled dump may have
    // left them behind.
    for (const auto& row : top) seen.insert(row.number);
    for (int k = 0; k < steps; ++k) {
      const auto rows = list_support::list_rows(r.dump(s.at(p + "scrolled" + std::to_string(k))));
      ASSERT_FALSE(rows.empty()) << k;
      EXPECT_LE(rows.size(), in_view) << k;
      // operator[] below would insert an unknown number with index 0 and blame the wrong draw, so
      // an unknown row stops the test here.
      ASSERT_TRUE(index_of.count(rows.front().number)) << rows.front().number;
      const size_t first = index_of[rows.front().number];
      // The first row's place in the file fixes where all the others must be: row i has to be draw
      // first + i, so a skipped, repeated or swapped row is caught.
      for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_LT(first + i, draws.size());
        EXPECT_EQ(rows[i].number, number_of(first + i)) << k;
        expect_lights(rows[i], c.draw_type, draws[first + i], c.marks);
        seen.insert(rows[i].number);
      }
    }
    const auto far = list_support::list_rows(r.dump(s.at(p + "scrolled0")));
    // The last row built, by its index in the file: a slow drag has to bring it past the fourth
    // draw, a flick beyond twice the rows in view.
    EXPECT_GT(index_of.at(far.back().number), c.every_row ? 3 : 2 * in_view)
        << "the first scroll moved the list";
    const auto bottom_rows =
        list_support::list_rows(r.dump(s.at(p + "scrolled" + std::to_string(steps - 1))));
    EXPECT_EQ(bottom_rows.back().number, number_of(draws.size() - 1));
    // Only the slow drags promise overlapping dumps; flicks jump over rows that no dump catches.
    if (c.every_row) {
      EXPECT_EQ(seen.size(), draws.size()) << "one row per draw, none skipped";
    }

    // Closed with the back button: the same marks. Opened again: the same rows and lights,
    // from the top.
    const json& closed = r.dump(s.at(p + "closed"));
    EXPECT_EQ(overlay(closed), std::nullopt);
    EXPECT_EQ(closed["scene"], "scr_checking_draw");
    EXPECT_EQ(marked_pad(closed), marks);
    const json& again = r.dump(s.at(p + "again"));
    EXPECT_EQ(overlay(again), c.list);
    // Held against the rows of the first opening, which also shows that the scroll position was
    // not kept.
    const auto second = list_support::list_rows(again);
    ASSERT_EQ(second.size(), top.size());
    for (size_t i = 0; i < top.size(); ++i) {
      EXPECT_EQ(second[i].number, top[i].number);
      EXPECT_EQ(list_support::lit(second[i]), list_support::lit(top[i]));
    }
  }
}

// Starts with two favourites already stored, adds five sets... through the Checking tab and reads
// the favourites before and after, then opens the check list of the saved Oz Lotto set.
TEST(CheckListOverChecking, ASavedSetStandsAtTheBottomOfTheFavouritesOnTheNextVisit) {
  const fs::path documents = list_support::documents_with(
      {{4, {10, 14, 16, 17, 19, 27}}, {7, {6, 12, 14, 20, 33, 40, 51, 52, 53, 57}}});
  // Kept in the order of tapping, which is not ascending; the favourites must show the numbers
  // sorted, while the lights do not depend on the order.
  const std::vector<int> oz = {45, 7, 19, 1, 33, 2, 28};
  Script s;
  s << "wait 3100"
    << "tap name=tab#5"
    << "wait 100";
  s.dump("fav_before");
  s << "tap name=tab#3"
    << "wait 20";
  s.tap("btn_ozlotto");
  for (int n : oz) s.tap_balls({n});
  s.tap("btn_save").close_alert();
  s.tap("btn_keno").tap_balls({80, 3, 61, 17, 9, 44, 72, 25, 38, 50}).tap("btn_save").close_alert();
  s.tap("btn_powerball").tap_balls({40, 3}).tap("btn_save").close_alert();  // a short set
  s.tap("btn_supper66").tap("btn_lucky") << "wait 700";
  // The picked digits depend on the seed, so they are dumped before the save and serve as the
  // expectation later.
  s.dump("super66").tap("btn_save").close_alert();
  s << "tap name=tab#5"
    << "wait 100";
  s.dump("fav_after");
  // The saved Oz Lotto set checks its own numbers.
  s.tap("btn_fav_check#3") << "wait 200";
  s.dump("oz_list");
  auto r = run(s, {}, documents);

  using S = std::vector<std::string>;
  const S lotto = {"10", "14", "16", "17", "19", "27"};
  const S keno_before = {"6", "12", "14", "20", "33", "40", "51", "52", "53", "57"};
  EXPECT_EQ(list_support::fav_numbers(r.dump(s.at("fav_before"))),
            (std::vector<S>{lotto, keno_before}));

  S digits;
  for (int row = 1; row <= 6; ++row)
    for (const json* b : digit_row(r.dump(s.at("super66")), row))
      if (marked(*b)) digits.push_back(std::to_string(id_of(*b)));
  ASSERT_EQ(digits.size(), 6u);

  const auto rows = list_support::fav_rows(r.dump(s.at("fav_after")));
  // The two stored sets keep their places and the new ones follow in the order of saving. A short
  // set shows only the numbers it has: {40, 3} gives two, not a row filled up with blanks.
  const std::vector<std::pair<std::string, S>> expected = {
      {"logo/satlotto.png", lotto},
      {"logo/keno.png", keno_before},
      {"logo/ozlotto.png", {"1", "2", "7", "19", "28", "33", "45"}},
      {"logo/keno.png", {"3", "9", "17", "25", "38", "44", "50", "61", "72", "80"}},
      {"logo/powerball.png", {"3", "40"}},
      {"logo/super66.png", digits},  // first digit first
  };
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(rows[k].logo, expected[k].first);
    EXPECT_EQ(rows[k].numbers, expected[k].second);
    // The numbers fill the columns from no1 on without a gap, so the second ball of a set must
    // come from "no2".
    for (size_t i = 0; i < rows[k].fields.size(); ++i)
      EXPECT_EQ(rows[k].fields[i], "no" + std::to_string(i + 1));
  }

  const json& oz_list = r.dump(s.at("oz_list"));
  EXPECT_EQ(overlay(oz_list), "check_fav_lotto_draw");
  const json draws = read_json(r.documents / "ozlotto_data_info.json");
  const auto list = list_support::list_rows(oz_list);
  ASSERT_GE(list.size(), 3u);
  // Only the rows in view exist, so this compares the newest draws with the head of the file.
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].number, "Draw Number:" + draws[i]["draw_no"].get<std::string>());
    expect_lights(list[i], 3, draws[i], oz);
  }
  fs::remove_all(documents);
}

}  // namespace
