// The Last Draw screen built in-process from known stores.
#include <algorithm>
#include <map>
#include <set>

#include "app/language.hpp"
#include "app/myapp.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/render/png.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "screens/scr_home/scr_home.hpp"
#include "tests/screens/home_support.hpp"
#include "tests/support/paths.hpp"

namespace home_test {
namespace {

// The stores are filled in SetUp, but the runtime is started by each test itself. That leaves a
// test room to change a store or the language before the screen is built from them.
class LastDraw : public HomeScreenTest {
 protected:
  void SetUp() override {
    HomeScreenTest::SetUp();
    fill_results_stores();
  }
};

TEST_F(LastDraw, SevenPanelsInCodeOrderWithTheirHeightsAndGaps) {
  start();
  go_home();
  EXPECT_EQ(runtime_->background(), engine::Color::rgb255(249, 248, 248));

  const auto panels = find_all(home(), "panel");
  ASSERT_EQ(panels.size(), 7u);
  // Expected frame heights in code order. Keno, the last, is tallest because of its four rows of
  // balls.
  const float heights[] = {80, 100, 100, 100, 80, 80, 160};
  float expected_top = 60;  // the scroll view's top margin, nothing scrolled yet
  for (size_t i = 0; i < panels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panels[i]->id, std::to_string(i + 1));
    // The frame node is measured, not the whole panel, whose bounds are compared with the frame
    // further down.
    const auto& frame = find_one(*panels[i], "panel_frame");
    const engine::Rect b = frame.stage_bounds();
    EXPECT_FLOAT_EQ(b.y, expected_top);
    EXPECT_FLOAT_EQ(b.h, heights[i]);
    EXPECT_FLOAT_EQ(b.w, 316);
    EXPECT_FLOAT_EQ(b.x, 2);
    // The frames follow each other with a gap of 5: the first starts at 60, the second at 60 + 80
    // + 5 = 145, the third at 145 + 100 + 5 = 250.
    expected_top += heights[i] + 5;
    // The logo at the left, left of the draw number, with its artwork's proportions.
    const auto& logo = find_one(*panels[i], "logo");
    EXPECT_EQ(image_of(*panels[i]), data::game(static_cast<int>(i) + 1)->logo);
    // The picture file is loaded for its pixel size, so the proportions are checked against the
    // artwork itself and no table of sizes has to be kept.
    const auto art = engine::render::load_pixels(testing_support::resource_dir() /
                                                 std::string(image_of(*panels[i])));
    ASSERT_TRUE(art.has_value());
    const engine::Rect l = logo.stage_bounds();
    EXPECT_NEAR(l.w / l.h, static_cast<float>(art->w) / art->h, 0.01f);
    EXPECT_GE(l.w, 40);
    EXPECT_LT(l.x, b.x + 20);
    // Everything the panel shows lies inside its frame.
    const engine::Rect all = panels[i]->stage_bounds();
    EXPECT_GE(all.x, b.x);
    EXPECT_LE(all.right(), b.right());
    EXPECT_GE(all.y, b.y);
    EXPECT_LE(all.bottom(), b.bottom());
  }
  // Scrolled to the end, the last panel stops 50 units above the bottom edge (the tab bar's place).
  auto& scroll = dynamic_cast<engine::ScrollView&>(home().child(0));
  EXPECT_EQ(scroll.name, "scroll");
  // Far more than the content's height, so the list must stop at its own end.
  scroll.scroll_to(1e6f);
  runtime_->run_turn();
  // The stage is 480 units high, so the last frame has to end at 430.
  EXPECT_FLOAT_EQ(find_one(*panels.back(), "panel_frame").stage_bounds().bottom(), 480 - 50);
}

TEST_F(LastDraw, EachPanelShowsTheLatestDrawAsDelivered) {
  struct Case {
    int code;
    std::string number, date;
    // yellow counts the main balls and extra the ones after them, so Oz Lotto has 7 + 2 = 9 balls.
    int yellow, extra;
    std::string extra_image;
  };
  const Case cases[] = {
      {1, "Draw Number:1140", "Draw Date:2018-03-22", 6, 1, "images/blue_circle.png"},
      {2, "Draw Number:3700", "Draw Date:2018-03-21", 6, 2, "images/yellow_circle.png"},
      {3, "Draw Number:1256", "Draw Date:2018-03-20", 7, 2, "images/yellow_circle.png"},
      {4, "Draw Number:3832", "Draw Date:2018-03-24", 6, 2, "images/yellow_circle.png"},
      {5, "Draw Number:3838", "Draw Date:2018-03-24", 6, 0, ""},
      {6, "Draw Number:4000", "Draw Date:2018-03-24", 6, 1, "images/blue_circle.png"},
      {7, "Draw Number:612734", "Draw Date:2018-03-24 23:57", 20, 0, ""},
  };
  start();
  go_home();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const auto& p = panel(c.code);
    // These casts throw if a node is not a text, which fails the test before a wrong type is used.
    const auto& number = dynamic_cast<const engine::TextNode&>(find_one(p, "draw_number"));
    const auto& date = dynamic_cast<const engine::TextNode&>(find_one(p, "draw_date"));
    EXPECT_EQ(number.text(), c.number);
    EXPECT_EQ(date.text(), c.date);
    // The red is tested by range, so its exact shade is left open. The date must be exactly black.
    EXPECT_GT(number.color.r, 0.8f);
    EXPECT_LT(number.color.g, 0.2f);
    EXPECT_EQ(date.color, engine::Color::black());
    EXPECT_EQ(number.font_size(), 14);
    EXPECT_EQ(date.font_size(), 14);

    const auto balls = find_all(p, "ball");
    ASSERT_EQ(balls.size(), static_cast<size_t>(c.yellow + c.extra));
    for (int i = 0; i < c.yellow + c.extra; ++i) {
      const auto& ball = *balls[i];
      EXPECT_EQ(image_of(ball), i < c.yellow ? "images/circle_yellow.png" : c.extra_image) << i;
      // The ball's first child is its circle, so this measures the picture without the label on
      // it.
      const engine::Rect b = dynamic_cast<const engine::Group&>(ball).child(0).stage_bounds();
      // Keno's four rows are as large as the room under its two lines allows.
      if (c.code == 7) {
        EXPECT_GE(b.w, 26);
        EXPECT_LT(b.w, 30);
      } else {
        // Outside Keno the circles have a fixed size of 30.
        EXPECT_FLOAT_EQ(b.w, 30);
      }
      // Equal width and height keep the ball round, whatever size Keno's come out at.
      EXPECT_FLOAT_EQ(b.h, b.w);
      const auto& label = dynamic_cast<const engine::TextNode&>(find_one(ball, "ball_number"));
      EXPECT_EQ(label.font_size(), 14);
      EXPECT_EQ(label.color, engine::Color::black());
    }
    // Keno is the one panel without a prize button, and Powerball the one with a share button.
    EXPECT_EQ(find_all(p, "btn_prize").size(), c.code == 7 ? 0u : 1u);
    EXPECT_EQ(find_all(p, "btn_share").size(), c.code == 1 ? 1u : 0u);
  }
  // Exactly as delivered, leading zero included, main numbers then the Powerball.
  EXPECT_EQ(texts(find_all(panel(1), "ball_number")),
            (std::vector<std::string>{"03", "9", "14", "22", "31", "40", "7"}));
}

// Clear of each other by at least `gap` units, across or down.
bool apart(const engine::Rect& a, const engine::Rect& b, float gap) {
  // A gap along one axis is enough, so two labels on one line pass if they are far enough apart
  // sideways. With a gap of 1, a box ending at x = 10 and one starting at 11 are apart; one
  // starting at 10.5 is not, unless they are clear vertically.
  return a.right() + gap <= b.x || b.right() + gap <= a.x || a.bottom() + gap <= b.y ||
         b.bottom() + gap <= a.y;
}
bool within(const engine::Rect& outer, const engine::Rect& inner) {
  // Allows for rounding in the float positions; a shape that just touches the outer edge still
  // counts as inside.
  constexpr float e = 0.01f;
  return inner.x >= outer.x - e && inner.right() <= outer.right() + e && inner.y >= outer.y - e &&
         inner.bottom() <= outer.bottom() + e;
}
// Names a node in failure messages, with its id and text where it has them, for example
// btn_prize#3 or draw_number "Draw Number:1140".
std::string describe(const engine::Node& node) {
  const auto* t = dynamic_cast<const engine::TextNode*>(&node);
  return node.name + (node.id.empty() ? "" : "#" + node.id) + (t ? " \"" + t->text() + "\"" : "");
}

// In every language and on phones and iPads: the draw lines at full size, every glyph at least
// a unit clear of every other text, ball, logo and button, and everything inside the frame's
// 2-unit border. The longest labels are English; the Keno panel is the fullest.
TEST_F(LastDraw, NoTextTouchesAnotherTextABallOrTheBorderInAnyLanguageOrWidth) {
  for (const char* language : {"en", "zh-Hant", "zh-Hans"}) {
    for (float width : {320.f, 360.f}) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
      // Set before the runtime starts, because the labels are written in the current language when
      // the screen is built.
      app::lang = language;
      start({.width = width});
      go_home();
      for (const auto* p : find_all(home(), "panel")) {
        SCOPED_TRACE("panel " + p->id);
        engine::Rect inner = find_one(*p, "panel_frame").stage_bounds();
        // Moving the corner by 2 and cutting 4 from each dimension leaves out the border on all
        // four sides: a frame 316 wide at x = 2 becomes 312 wide at x = 4.
        inner = {inner.x + 2, inner.y + 2, inner.w - 4, inner.h - 4};

        std::vector<const engine::TextNode*> texts;
        // Texts are picked by type, not by name, so a label added to a panel later is checked as
        // well.
        engine::walk_tree(*p, [&](const engine::Node& node) {
          if (auto* t = dynamic_cast<const engine::TextNode*>(&node)) texts.push_back(t);
          return false;
        });
        // Everything that texts have to keep clear of. A panel without one of the buttons simply
        // adds nothing for it.
        std::vector<const engine::Node*> shapes = find_all(*p, "ball");
        for (const char* name : {"logo", "btn_prize", "btn_share"})
          for (const auto* node : find_all(*p, name)) shapes.push_back(node);

        const auto& number = dynamic_cast<const engine::TextNode&>(find_one(*p, "draw_number"));
        const auto& date = dynamic_cast<const engine::TextNode&>(find_one(*p, "draw_date"));
        for (const auto* t : {&number, &date}) {
          EXPECT_FLOAT_EQ(t->font_size(), 14) << describe(*t);
          // Font size and scale are both checked, since a label could be made to fit by shrinking
          // either.
          EXPECT_FLOAT_EQ(t->scale, 1) << describe(*t);
        }
        // The number above the date, or left of it on Powerball's shared line where the two
        // fit there (in Chinese); both above every ball.
        const engine::Rect n = number.stage_bounds(), d = date.stage_bounds();
        if (p->id == "1" && std::string(language) != "en") {
          EXPECT_FLOAT_EQ(n.y, d.y);
          EXPECT_LT(n.right(), d.x);
        } else {
          // Compares the drawn glyphs, not the line boxes, which reach above and below them.
          EXPECT_LT(ink_bounds(number).bottom(), ink_bounds(date).y);
        }
        for (const auto* ball : find_all(*p, "ball"))
          EXPECT_LT(ink_bounds(date).bottom(), ball->stage_bounds().y);
        for (const auto* shape : shapes)
          EXPECT_TRUE(within(inner, shape->stage_bounds())) << describe(*shape);
        for (size_t a = 0; a < texts.size(); ++a) {
          const engine::Rect ink = ink_bounds(*texts[a]);
          // Glyphs were found, and lie within the line box, not all over it.
          EXPECT_GT(ink.h, texts[a]->font_size() / 2) << describe(*texts[a]);
          EXPECT_LT(ink.h, texts[a]->stage_bounds().h - 2) << describe(*texts[a]);
          EXPECT_TRUE(within(inner, ink)) << describe(*texts[a]);
          // Starts at a + 1, so each pair of texts is compared once and no text with itself.
          for (size_t b = a + 1; b < texts.size(); ++b)
            EXPECT_TRUE(apart(ink, ink_bounds(*texts[b]), 1))
                << describe(*texts[a]) << " and " << describe(*texts[b]);
          for (const auto* shape : shapes) {
            if (texts[a]->parent() == shape) continue;  // a ball's own number
            EXPECT_TRUE(apart(ink, shape->stage_bounds(), 1))
                << describe(*texts[a]) << " and " << describe(*shape);
          }
        }
      }
      // Ends this runtime so that the next round builds everything anew in its own language and
      // width. Node pointers from this round must not be used after it.
      runtime_.reset();
    }
  }
}

TEST_F(LastDraw, KenoShowsTwentyBallsInFourRowsOfFiveRightOfItsLogo) {
  start();
  go_home();
  const auto& keno = panel(7);
  const auto balls = find_all(keno, "ball");
  ASSERT_EQ(balls.size(), 20u);
  // The map sorts by the y of the row, so going through it visits the rows from top to bottom.
  // Balls of one row share the same y and so land under one key.
  std::map<float, std::vector<std::string>> rows;  // by the top of the row
  for (const auto* ball : balls) {
    rows[ball->stage_bounds().y].push_back(text(&find_one(*ball, "ball_number")));
  }
  ASSERT_EQ(rows.size(), 4u);
  std::vector<std::vector<std::string>> expected = {{"4", "8", "12", "16", "20"},
                                                    {"24", "28", "32", "36", "40"},
                                                    {"44", "48", "52", "56", "60"},
                                                    {"64", "68", "72", "76", "80"}};
  // Counts along with the map. The assertion on four rows above keeps it inside the expected list.
  size_t r = 0;
  for (const auto& [top, row] : rows) EXPECT_EQ(row, expected[r++]) << top;
  const float logo_right = find_one(keno, "logo").stage_bounds().right();
  // Every ball has to start right of the logo, those of the lower rows too.
  for (const auto* ball : balls) EXPECT_GE(ball->stage_bounds().x, logo_right);
  const engine::Rect frame = find_one(keno, "panel_frame").stage_bounds();
  for (const auto* ball : balls) EXPECT_LE(ball->stage_bounds().bottom(), frame.bottom());
}

TEST_F(LastDraw, ButtonsSitInsideTheirPanelsWithTheirImages) {
  start();
  go_home();
  // Stops at 6, as the seventh panel, Keno, has no prize button.
  for (int code = 1; code <= 6; ++code) {
    SCOPED_TRACE(code);
    const auto& p = panel(code);
    const auto& button = dynamic_cast<const engine::ImageButton&>(find_one(p, "btn_prize"));
    EXPECT_EQ(button.id, std::to_string(code));
    // The prize button uses one picture for both states, unlike the share button, which has a
    // second one for being pressed.
    EXPECT_EQ(button.default_image(), "button/btn_prize.png");
    EXPECT_EQ(button.pressed_image(), "button/btn_prize.png");
    const engine::Rect b = button.stage_bounds(), f = find_one(p, "panel_frame").stage_bounds();
    EXPECT_FLOAT_EQ(b.w, 60);
    EXPECT_FLOAT_EQ(b.h, 30);
    EXPECT_NEAR(b.y + b.h / 2, f.y + f.h / 2, 0.5f);  // level with the panel's middle
    EXPECT_LE(b.right(), f.right());
    // With a width of 60, starting less than 70 from the frame's right edge leaves a margin of
    // under 10 units.
    EXPECT_GT(b.x, f.right() - 70);  // at the right edge
  }
  const auto& share = dynamic_cast<const engine::ImageButton&>(find_one(panel(1), "btn_share"));
  EXPECT_EQ(share.default_image(), "images/share.png");
  EXPECT_EQ(share.pressed_image(), "images/share_ovr.png");
  const engine::Rect s = share.stage_bounds();
  EXPECT_FLOAT_EQ(s.w, 25);
  EXPECT_FLOAT_EQ(s.h, 25);
  // The last ball is the Powerball. The share button has to fit between it and the prize button.
  const engine::Rect ball = find_all(panel(1), "ball").back()->stage_bounds();
  EXPECT_NEAR(s.y + s.h / 2, ball.y + ball.h / 2, 0.5f);  // level with the balls
  EXPECT_GT(s.x, ball.right());
  EXPECT_LT(s.right(), find_one(panel(1), "btn_prize").stage_bounds().x);
}

TEST_F(LastDraw, LabelsFollowTheLanguage) {
  app::lang = "zh-Hant";
  start();
  go_home();
  EXPECT_EQ(text(&find_one(panel(1), "draw_number")), "期 別:1140");
  EXPECT_EQ(text(&find_one(panel(7), "draw_date")), "開獎日期:2018-03-24 23:57");
}

TEST_F(LastDraw, ShowsTheStoresOfTheMomentItIsBuilt) {
  start();
  go_home();
  auto& app = app::myapp();
  // The store changes while the screen is showing. Time passes, but the panel still has to show
  // the draw it was built from.
  app.results("ozlotto_data_info") = {
      draw("1257", "2018-03-27", {"9", "8", "7", "6", "5", "4", "3"}, {"2", "1"})};
  runtime_->advance(100);
  EXPECT_EQ(text(&find_one(panel(3), "draw_number")), "Draw Number:1256");

  // Going to another screen and coming back is what builds the panels again, this time from the
  // changed store.
  runtime_->scenes().go_to("other");
  runtime_->run_turn();
  go_home();
  EXPECT_EQ(text(&find_one(panel(3), "draw_number")), "Draw Number:1257");
  EXPECT_EQ(texts(find_all(panel(3), "ball_number")),
            (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1"}));
}

TEST_F(LastDraw, DiscardsHiddenScreensBeforeItShows) {
  start();
  runtime_->scenes().go_to("other");
  // Leaves "other" hidden behind "third" before the home screen is opened.
  runtime_->scenes().go_to("third");
  runtime_->run_turn();
  go_home();
  const auto hidden = runtime_->scenes().hidden_names();
  // Only "other" is looked for, so the test says nothing about "third", the screen just being
  // left.
  EXPECT_EQ(std::count(hidden.begin(), hidden.end(), "other"), 0);
  EXPECT_NE(runtime_->scenes().find("scr_home"), nullptr);
  EXPECT_TRUE(runtime_->scenes().current()->has_view());
}

TEST_F(LastDraw, EmptyStoreAndMissingFieldsLeaveEmptyPlaces) {
  auto& app = app::myapp();
  // The stores are changed before start(), so the screen is built with these gaps from the
  // beginning.
  app.results("super66_data_info").clear();
  app.results("ozlotto_data_info")[0].no[2].reset();      // no3 missing
  app.results("ozlotto_data_info")[0].draw_date.reset();  // so is the date
  start();
  go_home();

  const auto& super66 = panel(5);
  // Without a draw the labels stay and nothing follows them; the panel itself is not dropped.
  EXPECT_EQ(text(&find_one(super66, "draw_number")), "Draw Number:");
  EXPECT_EQ(text(&find_one(super66, "draw_date")), "Draw Date:");
  // A game without a draw has no balls at all, while a draw that lacks one number keeps an empty
  // ball in its place, as Oz Lotto's third shows below.
  EXPECT_TRUE(find_all(super66, "ball").empty());
  EXPECT_EQ(find_all(super66, "btn_prize").size(), 1u);

  const auto& oz = panel(3);
  EXPECT_EQ(text(&find_one(oz, "draw_date")), "Draw Date:");
  EXPECT_EQ(texts(find_all(oz, "ball_number")),
            (std::vector<std::string>{"1", "2", "", "4", "5", "6", "7", "8", "9"}));

  // The prize button of a game without a draw still opens the stored prize table, but names no
  // draw to ask for.
  tap_prize_button(5);
  EXPECT_EQ(runtime_->scenes().overlay_name(), "scr_super66_prizeinfo");
  // The log line tells that no request was made, although the overlay did open.
  EXPECT_TRUE(log_contains("prize fetch skipped"));
}

// Sharing needs a draw to describe, so its button goes away with the store's content. The prize
// button does not depend on it and stays.
TEST_F(LastDraw, NoShareButtonWithoutAPowerballDraw) {
  app::myapp().results("powerball_data_info").clear();
  start();
  go_home();
  EXPECT_TRUE(find_all(home(), "btn_share").empty());
  EXPECT_EQ(find_all(panel(1), "btn_prize").size(), 1u);
}

TEST_F(LastDraw, PrizeButtonOpensItsOwnOverlayWithAQuarterSecondFade) {
  start();
  go_home();
  for (int code = 1; code <= 6; ++code) {
    SCOPED_TRACE(code);
    tap_prize_button(code);
    ASSERT_EQ(runtime_->scenes().overlay_name(), data::game(code)->prize_overlay);
    // Checked before any time is advanced, when the fade has hardly begun.
    EXPECT_LT(overlay().drawn_alpha(), 0.5f);
    // Half of the 250 ms fade. The wide limits of 0.2 and 0.8 leave the curve of the fade open.
    runtime_->advance(125);
    EXPECT_GT(overlay().drawn_alpha(), 0.2f);
    EXPECT_LT(overlay().drawn_alpha(), 0.8f);
    // 125 + 130 = 255 ms, just past the end, so the overlay must be fully opaque.
    runtime_->advance(130);
    EXPECT_FLOAT_EQ(overlay().drawn_alpha(), 1);
    // Each overlay is closed again before the next round, so that the next tap reaches the panel
    // below.
    tap(find_one(overlay(), "btn_back"));
    EXPECT_FALSE(overlay_open());
  }
  // Opening and closing leaves the screen as it was.
  EXPECT_EQ(runtime_->scenes().current_name(), "scr_home");
  EXPECT_EQ(find_all(home(), "panel").size(), 7u);
}

// Sharing.

TEST_F(LastDraw, ShareMessageDescribesTheLatestPowerballDrawInTheCurrentLanguage) {
  // The first number stays "03" in the message, as delivered. Both languages share the form of the
  // numbers and differ in the labels.
  const std::pair<const char*, const char*> cases[] = {
      {"en", "Draw Number:1140 Draw Date:2018-03-22 03+9+14+22+31+40+ (Powerball:7)"},
      {"zh-Hans", "期 別:1140 開獎日期:2018-03-22 03+9+14+22+31+40+ (Powerball:7)"},
  };
  for (auto [lang, message] : cases) {
    SCOPED_TRACE(lang);
    app::lang = lang;
    start();
    go_home();
    auto* scene = dynamic_cast<screens::home::HomeScene*>(runtime_->scenes().current());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->share_text(), message);
    // What the button hands to the share facility is that message.
    engine::clear_log();
    tap(find_one(panel(1), "btn_share"));
    EXPECT_TRUE(log_contains(message));
    runtime_.reset();
  }
}

TEST_F(LastDraw, ShareButtonTakesThePlatformsBranch) {
  // run holds the platform, the environment and whether share popups are available. title decides
  // the branch below: empty means the message is shared, otherwise an alert with that title is
  // due.
  struct Case {
    RunOptions run;
    std::string shared_link;  // "" when nothing may be shared
    std::string title, message;
  };
  const Case cases[] = {
      {{"Android", "device", true}, "https://play.example/lumbora", "", ""},
      {{"Android", "device", false},
       "",
       "Cannot send share message.",
       "Please setup your share account or check your network connection (on android this "
       "means that the package/app (ie Twitter) is not installed on the device)"},
      {{"iOS", "device", true}, "https://apps.example/lumbora", "", ""},
      {{"iOS", "simulator", false}, "", "Build for device", ""},
      {{"iOS", "device", false},
       "",
       "Error",
       "Can't display the view controller. Are you running iOS 7 or later?"},
  };
  const std::string message = "03+9+14+22+31+40+ (Powerball:7)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run.platform + " " + c.run.environment + (c.run.share_popups ? " popups" : ""));
    start(c.run);
    go_home();
    engine::clear_log();
    // Each case taps the same button; the outcome differs only through the options the runtime was
    // started with.
    tap(find_one(panel(1), "btn_share"));
    auto& dialogs = runtime_->dialog_layer();
    if (c.title.empty()) {
      EXPECT_TRUE(find_all(dialogs, "alert").empty());
      EXPECT_TRUE(log_contains(message));
      EXPECT_TRUE(log_contains("Icon.png"));
      // The link depends on the platform, so it is checked apart from the message.
      EXPECT_TRUE(log_contains(c.shared_link));
    } else {
      ASSERT_EQ(find_all(dialogs, "alert").size(), 1u);
      EXPECT_EQ(text(&find_one(dialogs, "alert_title")), c.title);
      // The simulator case gives no message text, so for it only the title and the button are
      // compared.
      if (!c.message.empty()) {
        EXPECT_EQ(text(&find_one(dialogs, "alert_message")), c.message);
      }
      // The exact list also rules out a second button on the alert.
      EXPECT_EQ(all_texts(find_one(dialogs, "alert_button")), std::vector<std::string>{"OK"});
      // An alert stands in place of sharing, so the message must not have been handed on as well.
      EXPECT_FALSE(log_contains(message));
    }
    // The platform is fixed when a runtime starts, so each case needs a new one.
    runtime_.reset();
  }
}

}  // namespace
}  // namespace home_test
