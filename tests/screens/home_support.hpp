#pragma once
// In-process fixture for the Last Draw screen and its prize overlays: a headless runtime, the
// screens registered, known stores in myapp, and helpers to find and press nodes by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/records.hpp"
#include "engine/runtime.hpp"

namespace home_test {

data::DrawRecord draw(std::string draw_no, std::string date, std::vector<std::string> numbers,
                      std::vector<std::string> supps = {});
data::PrizeRecord prize(std::string index, std::string div_prize, std::string winners,
                        std::string comb_win, std::string comb_sign,
                        std::optional<std::string> comb_supps = std::nullopt);

// One known latest draw in every results store (Powerball 1140: 03 9 14 22 31 40, Powerball 7;
// Monday & Wednesday 3700; Oz 1256; Saturday 3832; Super 66 3838; Pools 4000; Keno 612734 with
// 4, 8, ... 80).
void fill_results_stores();

// Every node named `name` under `root`, in tree order.
std::vector<const engine::Node*> find_all(const engine::Node& root, std::string_view name);
// The one node named `name` under `root` (fails the test when there is not exactly one).
const engine::Node& find_one(const engine::Node& root, std::string_view name);
// The text of a text node.
std::string text(const engine::Node* node);
std::vector<std::string> texts(const std::vector<const engine::Node*>& nodes);
// The texts of every text node under `root`, in tree order.
std::vector<std::string> all_texts(const engine::Node& root);
// The image path of the image node directly inside a group (a ball).
std::string image_of(const engine::Node& group);

// Where a text's glyphs are drawn, in absolute content units: across, its box; down, the rows
// that hold ink (a line box keeps blank bands above capitals and below the baseline).
engine::Rect ink_bounds(const engine::TextNode& text);

struct RunOptions {
  std::string platform = "iOS";
  std::string environment = "device";
  bool share_popups = true;
  float width = 320;  // the content area's: 320 on phones, 360 on iPads
};

class HomeScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the runtime (fresh for each test) with the screens registered; the stores stay as
  // the test set them. With a device preset ("iphone4", "ipad", ...) the run takes its display
  // profile and margins; without one, a 320 by 480 content area.
  void start(const RunOptions& options = {}, const std::string& device = {});
  void go_home();
  engine::Group& home() const;
  engine::Group& overlay() const;
  bool overlay_open() const;
  // The panel of a game (`id` = its code).
  const engine::Node& panel(int draw_type) const;
  // Scrolls the panel's button into view if needed, then touches its centre and lifts.
  void tap(const engine::Node& node);
  void tap_prize_button(int draw_type);
  bool log_contains(std::string_view piece) const;

  std::unique_ptr<engine::Runtime> runtime_;
  std::filesystem::path documents_;
};

}  // namespace home_test
