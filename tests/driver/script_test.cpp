// The script runner, the targets and the dump, in-process against a headless Runtime.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/driver/script.hpp"
#include "engine/runtime.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/headless.hpp"

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;

using testing_support::headless_options;

// One touch event as a node's handler received it. at_us is the runtime's virtual clock in
// microseconds, not real time.
struct Touch {
  std::string node;
  TouchPhase phase;
  engine::Point pos;
  int64_t at_us;
};

// Each test gets a new fixture and so a new Runtime whose clock starts at 0. Tests build nodes
// with touchable(), feed script text to run(), and then read touches, which the nodes' handlers
// fill in order of arrival.
class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    // The echo setting is shared by the whole process, so TearDown turns it back on for the tests
    // that follow.
    engine::set_log_echo(false);
    folder = testing_support::make_temp_dir("lumbora-script");
  }
  void TearDown() override {
    engine::set_log_echo(true);
    fs::remove_all(folder);
  }

  // "test.script" is the name that errors quote, as in "test.script:3". Each call is a new script
  // with lines counted from 1, but the runtime, its clock and its nodes carry over from one call
  // to the next.
  engine::ScriptOutcome run(const std::string& text) {
    std::istringstream in(text);
    return engine::run_script(rt, in, "test.script");
  }

  // A touchable rectangle centred on (x, y) that records what reaches it.
  template <class T = engine::RectNode, class... Args>
  T& touchable(engine::Group& parent, std::string label, float x, float y, Args&&... args) {
    T& node = parent.add<T>(std::forward<Args>(args)...);
    node.x = x;
    node.y = y;
    // label is captured by copy because the handler outlives this call. Returning true claims the
    // touch, so later phases of it come to this node even when the finger leaves it.
    node.on_touch = [this, label, &node](const engine::TouchEvent& ev) {
      touches.push_back({label, ev.phase, ev.pos, rt.now_us()});
      (void)node;
      return true;
    };
    return node;
  }

  // Taps `target`; the node the touch reached, or "" when none did.
  std::string tapped(const std::string& target) {
    // Earlier touches are dropped first, so front() is the start of this tap.
    touches.clear();
    auto outcome = run("tap " + target + "\n");
    EXPECT_TRUE(outcome.ok) << outcome.error;
    return touches.empty() ? "" : touches.front().node;
  }

  engine::Runtime rt{headless_options()};
  std::vector<Touch> touches;
  fs::path folder;
};

TEST_F(Script, TapTouchesTheCentreOfEachKindOfTarget) {
  auto& layer = rt.scene_layer();
  // The group stands at (20, 30) and the box at (100, 200) inside it, so the tap must land at (20
  // + 100, 30 + 200) = (120, 230) on the screen.
  auto& panel = layer.add<engine::Group>();
  panel.x = 20;
  panel.y = 30;
  touchable(panel, "box", 100, 200, 40.f, 20.f).name = "box";
  touchable<engine::ImageNode>(layer, "logo", 50, 60, "logo/powerball.png", 30.f, 30.f);
  touchable<engine::TextNode>(layer, "label", 200, 400, "Draw #12", 16.f);

  // The last case gives a bare position. The logo spans x 35 to 65 and y 45 to 75, so (55.5, 61)
  // hits it, and the touch stays at that point instead of moving to the centre.
  struct Case {
    const char* target;
    const char* node;
    engine::Point at;
  } cases[] = {
      {"name=box", "box", {120, 230}},  // the group's offset counts
      {"image=logo/powerball.png", "logo", {50, 60}},
      {"text=Draw #12", "label", {200, 400}},  // "#12" is part of a text, not an index
      {"55.5,61", "logo", {55.5f, 61}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    touches.clear();
    auto outcome = run(std::string("tap ") + c.target + "\n");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    // A tap is one Began and one Ended at the same point, with no Moved between them.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].node, c.node);
    EXPECT_EQ(touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(touches[1].phase, TouchPhase::Ended);
    for (const auto& t : touches) {
      EXPECT_NEAR(t.pos.x, c.at.x, 0.01);
      EXPECT_NEAR(t.pos.y, c.at.y, 0.01);
    }
  }
}

TEST_F(Script, NameMatchesTheKthVisibleInTreeOrderOrElseTheTopmost) {
  auto& layer = rt.scene_layer();
  auto& first = touchable(layer, "first", 50, 100, 20.f, 20.f);
  auto& hidden_parent = layer.add<engine::Group>();
  touchable(hidden_parent, "hidden", 100, 100, 20.f, 20.f).name = "ball";
  // Hiding the parent hides the ball inside it, though the ball's own flag is untouched. It must
  // not use up a number, which is why "ball#2" is the node called second.
  hidden_parent.visible = false;
  auto& second = touchable(layer, "second", 150, 100, 20.f, 20.f);
  auto& third = touchable(layer, "third", 200, 100, 20.f, 20.f);
  first.name = second.name = third.name = "ball";

  // Without a number the last one drawn wins, so "name=ball" gives third while "#1" gives first.
  struct Case {
    const char* target;
    const char* node;
  } cases[] = {{"name=ball#1", "first"},
               {"name=ball#2", "second"},
               {"name=ball#3", "third"},
               {"name=ball", "third"}};
  for (const auto& c : cases) EXPECT_EQ(tapped(c.target), c.node) << c.target;
  third.visible = false;
  touches.clear();
  ASSERT_TRUE(run("tap name=ball\n").ok);
  EXPECT_EQ(touches.at(0).node, "second");
  // With third hidden, two matches are left. A number past the end is an error and does not fall
  // back to the last match.
  auto outcome = run("tap name=ball#3\n");
  EXPECT_FALSE(outcome.ok) << "only two balls are visible";
}

TEST_F(Script, ATargetThatMatchesNothingStopsTheScriptWithItsLine) {
  touchable(rt.scene_layer(), "box", 100, 100, 20.f, 20.f).name = "box";
  bool later_ran = false;
  rt.timers().after(50, [&] { later_ran = true; });
  auto outcome = run("# a comment\n\ntap name=nothing_here\nwait 100\n");
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("test.script:3"), std::string::npos) << outcome.error;
  EXPECT_NE(outcome.error.find("name=nothing_here"), std::string::npos) << outcome.error;
  EXPECT_FALSE(later_ran) << "the commands after the error ran";
  auto log = engine::log_lines();
  ASSERT_FALSE(log.empty());
  // The error goes to the log as well as to the outcome, and it is the newest line there.
  EXPECT_NE(log.back().find("name=nothing_here"), std::string::npos);
}

TEST_F(Script, MalformedCommandsAreErrors) {
  const char* lines[] = {
      "wait",          "wait -5",      "wait soon",      "settle",        "tap",
      "tap somewhere", "drag 1,2 3,4", "drag 1,2 3,4 x", "drag a 3,4 10", "drag 1,2 3,4 5 6",
      "key",           "shake hard",   "quit now",       "dump",          "screenshot",
      "fly 10"};
  for (const char* line : lines) {
    auto outcome = run(std::string(line) + "\n");
    EXPECT_FALSE(outcome.ok) << line;
    EXPECT_NE(outcome.error.find("test.script:1"), std::string::npos) << outcome.error;
  }
}

TEST_F(Script, WaitMovesTheClockAndQuitEndsTheScript) {
  auto outcome = run("wait 250\nwait 0.5\nquit\nwait 1000\n");
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_TRUE(outcome.quit);
  // 250 ms and 0.5 ms make 250500 microseconds: fractions of a millisecond are kept, and the wait
  // after quit does not run.
  EXPECT_EQ(rt.now_us(), 250500);

  // The clock goes on from 250500. The timer asks to quit 10 ms later, so the first wait stops at
  // 260500 instead of using its full 100 ms, and the second does not start.
  rt.timers().after(10, [&] { rt.quit(); });
  outcome = run("wait 100\nwait 5000\n");
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.quit) << "the app's own quit ends the script";
  EXPECT_EQ(rt.now_us(), 260500);
}

TEST_F(Script, DragPressesMovesOncePerFrameAcrossItsTimeAndReleases) {
  // The pad covers x 0 to 320 and y 0 to 480, so the whole path of the drag lies on it.
  auto& pad = touchable(rt.scene_layer(), "pad", 160, 240, 320.f, 480.f);
  (void)pad;
  auto outcome = run("drag 100,400 100,100 200\n");
  ASSERT_TRUE(outcome.ok) << outcome.error;
  // A drag needs a start, at least one move and an end; the checks below rely on that.
  ASSERT_GE(touches.size(), 3u);
  EXPECT_EQ(touches.front().phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(touches.front().pos.y, 400);
  EXPECT_EQ(touches.back().phase, TouchPhase::Ended);
  EXPECT_FLOAT_EQ(touches.back().pos.y, 100);
  // The time between press and release is exactly the 200 ms of the command.
  EXPECT_EQ(touches.back().at_us - touches.front().at_us, 200000);

  size_t moves = 0;
  // Leaves out the first and last entries, which are the press and the release. The y values must
  // keep falling because the drag runs from 400 up to 100.
  for (size_t i = 1; i + 1 < touches.size(); ++i) {
    EXPECT_EQ(touches[i].phase, TouchPhase::Moved);
    EXPECT_GT(touches[i].at_us, touches[i - 1].at_us) << "moves must be spread over time";
    EXPECT_LT(touches[i].pos.y, touches[i - 1].pos.y);
    ++moves;
  }
  EXPECT_EQ(moves, 12u);  // 200 ms at 60 frames a second
}

TEST_F(Script, PressAndReleaseElsewhereSlideTheFingerThere) {
  touchable(rt.scene_layer(), "a", 50, 50, 40.f, 40.f).name = "a";
  touchable(rt.scene_layer(), "b", 150, 50, 40.f, 40.f).name = "b";
  // The release is at another place than the press, so a Moved to b's centre is sent before the
  // Ended. The wait adds no event, which leaves three in all.
  ASSERT_TRUE(run("press name=a\nwait 100\nrelease name=b\n").ok);
  ASSERT_EQ(touches.size(), 3u);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
  EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
  for (const auto& t : touches) EXPECT_EQ(t.node, "a") << "the touch stays with its owner";
  EXPECT_FLOAT_EQ(touches[2].pos.x, 150);
}

TEST_F(Script, KeysShakeAndExitReachTheirListeners) {
  std::vector<std::string> heard;
  // One "key" command is a press followed by a release, so two entries are heard for it.
  rt.events().on_key([&](const engine::KeyEvent& ev) {
    heard.push_back(std::string(ev.key) + (ev.down ? " down" : " up"));
  });
  rt.events().on_shake([&] { heard.push_back("shake"); });
  rt.events().on_exit([&] { heard.push_back("exit"); });
  ASSERT_TRUE(run("key back\nshake\nexit\n").ok);
  EXPECT_EQ(heard, (std::vector<std::string>{"back down", "back up", "shake", "exit"}));
  // The script's exit command raises the event and leaves the runtime running; quit is the command
  // that ends the script.
  EXPECT_FALSE(rt.quitting()) << "the exit event is for the app to act on";
}

TEST_F(Script, SettleReturnsAtOnceWithNothingInFlight) {
  // The 5000 ms are an upper limit, not a delay.
  auto outcome = run("settle 5000\n");
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(rt.now_us(), 0) << "settle does not move the virtual clock";
}

TEST_F(Script, DumpShowsTheTreeInAbsoluteTopLeftCoordinates) {
  // Its child exists only after layout() has run, so finding it in the file shows that dump lays
  // out the tree first. The size check keeps a second layout from adding another child.
  struct Lazy : engine::Group {
    void layout() override {
      if (size() == 0) add<engine::RectNode>(5, 5).name = "built_by_layout";
    }
  };
  auto& panel = rt.scene_layer().add<engine::Group>();
  panel.name = "panel";
  panel.x = 10;
  panel.y = 20;
  auto& rect = panel.add<engine::RectNode>(20, 10);
  rect.x = 30;
  rect.y = 40;  // anchored at its centre
  rect.alpha = 0.25f;
  rect.id = "r1";
  auto& image = panel.add<engine::ImageNode>("images/ball.png", 8, 8);
  // With the anchor at the corner nothing is subtracted, so the dumped x is 10 + 0 = 10. Anchored
  // at its centre, the 8 wide image would give 6.
  image.anchor_x = image.anchor_y = 0;
  image.visible = false;
  rt.scene_layer().add<Lazy>();
  // The app's own fields come in through this hook; the runtime alone does not write "lang".
  rt.dump_extra = [](nlohmann::json& j) { j["lang"] = "zh-Hant"; };

  fs::path file = folder / "state.json";
  ASSERT_TRUE(run("dump " + file.string() + "\n").ok);
  std::ifstream in(file);
  // With exceptions off, bad JSON gives a discarded value that the next line can report as a plain
  // failure.
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());

  EXPECT_EQ(j["scene"], "");
  EXPECT_TRUE(j["overlay"].is_null());
  EXPECT_EQ(j["lang"], "zh-Hant");
  for (const char* key : {"W", "H", "ox", "oy", "isTablet", "GUIScale"}) {
    EXPECT_TRUE(j["display"].contains(key)) << key;
  }
  EXPECT_EQ(j["display"]["W"], 320);
  EXPECT_TRUE(j["log"].is_array());

  const auto& layers = j["root"]["children"];
  ASSERT_EQ(layers.size(), 4u) << "scenes, overlay, top layer, dialogs";
  const auto& p = layers[0]["children"][0];
  EXPECT_EQ(p["type"], "group");
  EXPECT_EQ(p["name"], "panel");
  // A node without an id has no "id" key at all, rather than an empty one.
  EXPECT_FALSE(p.contains("id"));
  const auto& r = p["children"][0];
  EXPECT_EQ(r["type"], "rect");
  EXPECT_EQ(r["id"], "r1");
  EXPECT_FALSE(r.contains("name"));
  EXPECT_EQ(r["x"], 30);  // 10 + 30 - 20/2
  EXPECT_EQ(r["y"], 55);  // 20 + 40 - 10/2
  EXPECT_EQ(r["w"], 20);
  EXPECT_EQ(r["h"], 10);
  // 0.25 has an exact binary form, so the float compares equal to the double in the JSON.
  EXPECT_EQ(r["alpha"], 0.25);
  EXPECT_EQ(r["visible"], true);
  const auto& i = p["children"][1];
  EXPECT_EQ(i["image"], "images/ball.png");
  // Hidden nodes are dumped too and marked as such, unlike in target matching, where they are
  // skipped.
  EXPECT_EQ(i["visible"], false);
  EXPECT_EQ(i["x"], 10);
  EXPECT_EQ(layers[0]["children"][1]["children"][0]["name"], "built_by_layout");
}

TEST_F(Script, DumpOfBytesThatAreNotUtf8StillWritesValidJson) {
  // Neither 0xff nor 0xfe can occur in UTF-8, so each becomes one replacement character in the
  // dump.
  rt.scene_layer().add<engine::TextNode>("Draw \xff\xfe", 12).name = "bad_text";
  // 0xc3 opens a two-byte sequence, but "(" cannot continue it. The first byte is replaced and the
  // bracket has to survive.
  engine::log("server said \xc3(");
  fs::path file = folder / "state.json";
  ASSERT_TRUE(run("dump " + file.string() + "\nwait 10\n").ok);
  std::ifstream in(file);
  auto j = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["root"]["children"][0]["children"][0]["text"], "Draw \uFFFD\uFFFD");
  const auto& log = j["log"];
  // The whole log is searched, as other lines may stand before or after this one.
  EXPECT_NE(std::find(log.begin(), log.end(), "server said \uFFFD("), log.end());
}

TEST_F(Script, ScreenshotWritesAPngOfTheDevicePixels) {
  rt.scene_layer().add<engine::RectNode>(100, 100, engine::Color::rgb255(255, 0, 0));
  fs::path file = folder / "shot.png";
  ASSERT_TRUE(run("screenshot " + file.string() + "\n").ok);
  auto png = testing_support::read_png_info(file);
  EXPECT_TRUE(png.valid);
  EXPECT_EQ(png.width, rt.device().pixel_w);
  EXPECT_EQ(png.height, rt.device().pixel_h);

  // The folder "missing" does not exist and the command does not create it, so the write fails and
  // the script with it.
  auto outcome = run("screenshot " + (folder / "missing" / "shot.png").string() + "\n");
  EXPECT_FALSE(outcome.ok) << "a screenshot that cannot be written is an error";
}

// A local port that accepts connections (the kernel completes them) and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which lets the kernel pick a free one; getsockname
    // then tells which it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The calls depend on each other and stop at the first failure. port_ then stays 0, which the
    // test checks before it uses the server.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd_, 8) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
      port_ = ntohs(addr.sin_port);
    }
  }
  ~SilentServer() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(Script, SettleDeliversWhatArrivesWithoutMovingTheVirtualClock) {
  // Starting from 40 ms instead of 0 lets the last check notice a clock that was reset as well as
  // one that moved.
  rt.advance(40);
  std::optional<engine::HttpResponse> got;
  // Nothing listens on port 9 of this machine: the answer (an error) comes at once.
  rt.http().get("https://127.0.0.1:9/", [&](const engine::HttpResponse& r) { got = r; });
  ASSERT_TRUE(run("settle 5000\n").ok);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->error);
  // The callback has run and no request is left, so nothing can write to got after the test ends.
  EXPECT_EQ(rt.http().in_flight(), 0u);
  EXPECT_EQ(rt.now_us(), 40000);
}

TEST_F(Script, SettleGivesUpAfterItsTimeAndSaysSo) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  bool answered = false;
  // The connection is accepted but the TLS handshake gets no reply, so the request cannot finish
  // during the settle.
  rt.http().get("https://127.0.0.1:" + std::to_string(server.port()) + "/",
                [&](const engine::HttpResponse&) { answered = true; });
  // Real time is measured because settle leaves the virtual clock alone.
  auto started = std::chrono::steady_clock::now();
  auto outcome = run("settle 300\n");
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(outcome.ok) << "a request still running is not a script error";
  EXPECT_FALSE(answered);
  // The lower bound is a little under the 300 ms asked for, to allow for timer slack. The upper
  // one is wide for slow machines and still catches a hang.
  EXPECT_GE(took, std::chrono::milliseconds(250));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_NE(engine::log_lines().back().find("still in flight"), std::string::npos);
}

TEST_F(Script, ATargetOutOfViewIsAnErrorNotAMissedTouch) {
  auto& list = rt.scene_layer().add<engine::Group>();
  list.x = 0;
  list.y = 100;
  list.clip = engine::Rect{0, 0, 320, 200};  // shows content y 100..300
  touchable(list, "shown", 160, 50, 300.f, 40.f).name = "shown";
  // At y 400 inside the list this row is far below the 200 units that the clip shows.
  touchable(list, "scrolled_away", 160, 400, 300.f, 40.f).name = "scrolled_away";
  // The screen is 320 wide, so x 1000 is outside it even without a clip.
  touchable(rt.scene_layer(), "off_screen", 1000, 100, 40.f, 40.f).name = "off_screen";

  ASSERT_TRUE(run("tap name=shown\n").ok);
  EXPECT_EQ(touches.size(), 2u);
  // Rows of one name: without #K the topmost one in view is touched, not the last one built
  // (a list keeps a row beyond its edge), and with #K exactly the K-th.
  touchable(list, "row_in_view", 160, 150, 300.f, 40.f).name = "row";
  // This row spans y 210 to 250 in the list, just past the clip's edge at 200. It is drawn later
  // than the other row, so choosing by draw order alone would pick it.
  touchable(list, "row_below", 160, 230, 300.f, 40.f).name = "row";
  touches.clear();
  ASSERT_TRUE(run("tap name=row\n").ok);
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches[0].node, "row_in_view");
  // The number names this row, so being out of view is an error and the visible row is not taken
  // instead.
  EXPECT_FALSE(run("tap name=row#2\n").ok);
  for (const char* name : {"scrolled_away", "off_screen"}) {
    touches.clear();
    auto outcome = run(std::string("tap name=") + name + "\n");
    EXPECT_FALSE(outcome.ok) << name;
    EXPECT_NE(outcome.error.find("out of view"), std::string::npos) << outcome.error;
    EXPECT_TRUE(touches.empty()) << name;
  }
}

// A target under a node that takes touches (a bar drawn over a list, an overlay's modal view)
// is an error for every touching command, and nothing is touched; a decoration over it, its
// own label and the button it belongs to are not in the way.
TEST_F(Script, ATargetCoveredByANodeThatTakesTouchesIsAnError) {
  auto& layer = rt.scene_layer();
  // Both rectangles share the name "prize", so "#1" is this one and "#2" the one at y 300.
  touchable(layer, "in_the_open", 100, 200, 80.f, 40.f).name = "prize";
  touchable(layer, "under_bar", 100, 300, 80.f, 40.f).name = "prize";
  // A button: a group that takes touches, its face and label inside it.
  auto& button = touchable<engine::Group>(layer, "button", 200, 200);
  // The face and the label have no touch handler of their own; a touch on them goes to the button
  // that holds them.
  button.add<engine::RectNode>(60.f, 30.f).name = "face";
  button.add<engine::TextNode>("OK", 12.f).name = "label";
  auto& shine = layer.add<engine::RectNode>(60.f, 30.f);  // drawn over it, takes no touches
  shine.x = 200;
  shine.y = 200;
  // The bar lies over the lower "prize", drawn after everything else.
  auto& bar = rt.overlay_layer().add<engine::Group>();
  // The tab spans x 50 to 150 and y 280 to 330, which covers the lower prize at x 60 to 140 and y
  // 280 to 320 completely. The one at y 200 stays free.
  touchable(bar, "tab", 100, 305, 100.f, 50.f).name = "tab";

  // release is tried without a press before it: the target is checked for that command too.
  for (const char* line : {"tap name=prize#2", "press name=prize#2", "release name=prize#2"}) {
    SCOPED_TRACE(line);
    touches.clear();
    auto outcome = run(std::string(line) + "\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("name=prize#2 is covered"), std::string::npos) << outcome.error;
    EXPECT_NE(outcome.error.find("\"tab\""), std::string::npos) << outcome.error;
    EXPECT_TRUE(touches.empty()) << "a covered target was touched through the bar";
  }
  // Without #K the topmost match that a touch reaches is taken, not the one under the bar.
  struct Case {
    const char* target;
    const char* node;
  } open_cases[] = {{"name=prize", "in_the_open"},
                    {"name=prize#1", "in_the_open"},
                    {"name=face", "button"},
                    {"name=label", "button"},
                    {"name=tab", "tab"}};
  for (const auto& c : open_cases) EXPECT_EQ(tapped(c.target), c.node) << c.target;

  // A modal view takes every touch that nothing inside it takes, wherever it falls.
  auto& dialog = rt.overlay_layer().add<engine::Group>();
  // The dialog has nothing near the first prize. Being modal is enough to block it, though the bar
  // never did.
  dialog.modal = true;
  touchable(dialog, "close", 160, 400, 40.f, 40.f).name = "close";
  touches.clear();
  auto outcome = run("tap name=prize#1\n");
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.error.find("covered"), std::string::npos) << outcome.error;
  EXPECT_TRUE(touches.empty());
  // The dialog's own button stays reachable, since a modal view blocks what lies below it and not
  // its content.
  EXPECT_EQ(tapped("name=close"), "close");
  // Hidden, the bar and the dialog are in nobody's way.
  bar.visible = dialog.visible = false;
  // The same target failed above. Nothing about the prize changed, so the refusal depended on the
  // visible nodes over it.
  EXPECT_EQ(tapped("name=prize#2"), "under_bar");
}

}  // namespace
