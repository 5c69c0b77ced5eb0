/*
 * Builds known draw and prize records, reads texts, images and glyph bounds out of a node tree,
 * and drives the home scene in a headless runtime. SetUp resets the shared app state and makes a
 * temporary documents folder; start() then creates the runtime, copies the display's size into
 * that state and registers the scenes. Only after that can go_home() show scr_home, which home(),
 * panel() and the tap helpers rely on. Presses go through the runtime's input, followed by a turn.
 */
#include "tests/screens/home_support.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>

#include "app/display_profile.hpp"
#include "app/myapp.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "screens/registry.hpp"
#include "tests/support/paths.hpp"

namespace home_test {
namespace {

// Gives the names "other" and "third" a scene to open, so a test can leave the home scene without
// building another real one.
class EmptyScene : public engine::Scene {};

std::optional<data::Number> num(std::string text) {
  return data::Number::from_text(std::move(text));
}

}  // namespace

data::DrawRecord draw(std::string draw_no, std::string date, std::vector<std::string> numbers,
                      std::vector<std::string> supps) {
  data::DrawRecord record;
  record.draw_no = num(std::move(draw_no));
  record.draw_date = std::move(date);
  // Both loops stop at the shorter side: surplus strings are dropped silently, and slots without a
  // string keep their default value.
  for (size_t i = 0; i < numbers.size() && i < record.no.size(); ++i)
    record.no[i] = num(numbers[i]);
  for (size_t i = 0; i < supps.size() && i < record.supps.size(); ++i)
    record.supps[i] = num(supps[i]);
  return record;
}

data::PrizeRecord prize(std::string index, std::string div_prize, std::string winners,
                        std::string comb_win, std::string comb_sign,
                        std::optional<std::string> comb_supps) {
  data::PrizeRecord record;
  record.prize_index = num(std::move(index));
  record.div_prize = num(std::move(div_prize));
  record.winners = num(std::move(winners));
  record.comb_win = num(std::move(comb_win));
  record.comb_sign = std::move(comb_sign);
  // Left out, this stays nullopt, which is distinct from an empty string.
  record.comb_supps = std::move(comb_supps);
  return record;
}

void fill_results_stores() {
  // Each assignment below replaces a store's whole content, so a second call adds no duplicates.
  // Powerball holds two draws, the newer one first.
  auto& app = app::myapp();
  // Numbers as a feed delivers them: strings with a leading zero, plain tokens.
  app.results("powerball_data_info") = {
      draw("1140", "2018-03-22", {"03", "9", "14", "22", "31", "40"}, {"7"}),
      draw("1139", "2018-03-15", {"1", "2", "3", "4", "5", "6"}, {"8"})};
  app.results("monwed_lotto_data_info") = {
      draw("3700", "2018-03-21", {"1", "2", "3", "4", "5", "6"}, {"7", "8"})};
  app.results("ozlotto_data_info") = {
      draw("1256", "2018-03-20", {"1", "2", "3", "4", "5", "6", "7"}, {"8", "9"})};
  app.results("sat_lotto_data_info") = {
      draw("3832", "2018-03-24", {"1", "2", "3", "4", "5", "6"}, {"7", "8"})};
  app.results("super66_data_info") = {draw("3838", "2018-03-24", {"0", "1", "2", "3", "4", "5"})};
  app.results("pool_data_info") = {
      draw("4000", "2018-03-24", {"1", "2", "3", "4", "5", "6"}, {"7"})};
  std::vector<std::string> keno;
  for (int i = 1; i <= 20; ++i) keno.push_back(std::to_string(i * 4));
  app.results("keno_data_info") = {draw("612734", "2018-03-24 23:57", keno)};
}

std::vector<const engine::Node*> find_all(const engine::Node& root, std::string_view name) {
  return engine::find_nodes(root, {.name = name});
}

const engine::Node& find_one(const engine::Node& root, std::string_view name) {
  auto all = find_all(root, name);
  // A non-fatal check: with several matches the test is marked failed but goes on with the first.
  // With none there is nothing to refer to, hence the throw.
  EXPECT_EQ(all.size(), 1u) << name;
  if (all.empty()) throw std::runtime_error("no node named " + std::string(name));
  return *all.front();
}

std::string text(const engine::Node* node) {
  // The cast yields null for a null pointer as well as for another node type, so both give the
  // marker text.
  auto* t = dynamic_cast<const engine::TextNode*>(node);
  return t ? t->text() : std::string("<not a text>");
}

std::vector<std::string> texts(const std::vector<const engine::Node*>& nodes) {
  std::vector<std::string> out;
  // Nodes that are not texts add the marker instead of being skipped, so positions match the
  // input.
  for (const auto* node : nodes) out.push_back(text(node));
  return out;
}

std::vector<std::string> all_texts(const engine::Node& root) {
  std::vector<std::string> out;
  engine::walk_tree(root, [&](const engine::Node& node) {
    if (auto* t = dynamic_cast<const engine::TextNode*>(&node)) out.push_back(t->text());
    return false;
  });
  return out;
}

std::string image_of(const engine::Node& group) {
  // Looks at direct children only and takes the first image. A node that is not a Group throws
  // std::bad_cast; a group without an image gives an empty string.
  for (const auto& child : dynamic_cast<const engine::Group&>(group).children()) {
    if (auto* image = dynamic_cast<const engine::ImageNode*>(child.get())) return image->path;
  }
  return {};
}

engine::Rect ink_bounds(const engine::TextNode& text) {
  const engine::Rect box = text.stage_bounds();
  namespace render = engine::render;
  // Uses the face that the layout picks for this text, so the measured glyphs come from the same
  // font.
  TTF_Font* font = render::fonts().font(
      render::layout_text(text.text(), text.font_size(), 0).face,
      render::font_pixel_size(text.font_size(), render::kMeasurePixelsPerUnit));
  if (!font || text.text().empty()) return box;
  SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.text().c_str(), SDL_Color{0, 0, 0, 255});
  if (!line) return box;
  // Starts inverted, so a line without ink still has top >= bottom after the scan.
  int top = line->h, bottom = 0;
  for (int y = 0; y < line->h; ++y) {
    // The pitch is in bytes and may exceed the width times four, so the row is located in bytes
    // before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(line->pixels) +
                                                        static_cast<ptrdiff_t>(y) * line->pitch);
    for (int x = 0; x < line->w; ++x) {
      // Blended rendering gives 32-bit ARGB pixels, with the coverage in the top byte.
      if ((row[x] >> 24) > 0x40) {  // an edge pixel a quarter covered counts as ink
        top = std::min(top, y);
        // One past the last inked row, so bottom - top is the number of rows.
        bottom = std::max(bottom, y + 1);
        break;
      }
    }
  }
  // Scales surface rows to content units. With a 25-row line in a box 20 high, a unit is 0.8: ink
  // in rows 5 to 19 starts 4 below the box's top and is 12 high.
  const float unit = box.h / static_cast<float>(line->h);
  SDL_FreeSurface(line);
  if (top >= bottom) return {box.x, box.y, box.w, 0};
  return {box.x, box.y + unit * static_cast<float>(top), box.w,
          unit * static_cast<float>(bottom - top)};
}

void HomeScreenTest::SetUp() {
  engine::set_log_echo(false);
  engine::clear_log();
  app::reset_state();
  auto& app = app::myapp();
  app.W = 320;
  app.H = 480;
  app.appStoreUrl = "https://apps.example/lumbora";
  app.playStoreUrl = "https://play.example/lumbora";
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/home_test_XXXXXX";
  documents_ = mkdtemp(pattern);
}

void HomeScreenTest::TearDown() {
  // The runtime goes first, while the documents folder it was given still exists.
  runtime_.reset();
  app::reset_state();
  std::filesystem::remove_all(documents_);
}

void HomeScreenTest::start(const RunOptions& run, const std::string& device) {
  engine::Options options;
  options.headless = true;
  options.resources = testing_support::resource_dir();
  options.documents = documents_;
  app::DisplayProfile profile{320, 480};
  if (!device.empty()) {
    const auto preset = engine::device_preset(device);
    if (!preset) throw std::runtime_error("no device preset " + device);
    options.device = *preset;
    profile = app::display_profile(preset->model, preset->pixel_w, preset->pixel_h);
  }
  // Set after the preset, because assigning the whole device would overwrite them. An Android
  // preset therefore still runs as "iOS" unless the options name another platform.
  options.device.platform = run.platform;
  options.device.environment = run.environment;
  options.share_popups = run.share_popups;
  runtime_ = std::make_unique<engine::Runtime>(options);
  auto& app = app::myapp();
  if (device.empty()) {
    // Only the width varies here; app.H keeps the 480 from SetUp. With a preset, run.width is
    // ignored.
    app.W = run.width;
    runtime_->display().set_content_size(run.width, 480);
  } else {
    // The content size must be set before the size and margins are read back from the display.
    runtime_->display().set_content_size(profile.W, profile.H);
    app.W = runtime_->display().W();
    app.H = runtime_->display().H();
    app.ox = runtime_->display().ox();
    app.oy = runtime_->display().oy();
  }
  screens::register_home_screens(runtime_->scenes());
  for (const char* name : {"other", "third"})
    runtime_->scenes().register_scene(name, [] { return std::make_unique<EmptyScene>(); });
}

void HomeScreenTest::go_home() {
  runtime_->scenes().go_to("scr_home");
  runtime_->run_turn();
}

engine::Group& HomeScreenTest::home() const {
  auto* scene = runtime_->scenes().find("scr_home");
  if (!scene || !scene->has_view()) throw std::runtime_error("scr_home is not built");
  return scene->view();
}

engine::Group& HomeScreenTest::overlay() const {
  auto* scene = runtime_->scenes().overlay();
  if (!scene) throw std::runtime_error("no overlay is open");
  return scene->view();
}

bool HomeScreenTest::overlay_open() const {
  return runtime_->scenes().overlay() != nullptr;
}

const engine::Node& HomeScreenTest::panel(int draw_type) const {
  for (const auto* node : find_all(home(), "panel")) {
    // Ids are text, so the code is compared in its decimal form.
    if (node->id == std::to_string(draw_type)) return *node;
  }
  throw std::runtime_error("no panel " + std::to_string(draw_type));
}

void HomeScreenTest::tap(const engine::Node& node) {
  // Bring the node into the visible part of the scroll view first.
  for (auto* p = node.parent(); p; p = p->parent()) {
    if (auto* scroll = dynamic_cast<engine::ScrollView*>(p)) {
      const engine::Rect b = node.stage_bounds();
      // Aims the node's top at y 200: at y 500 with a scroll offset of 100, the new offset is 100
      // + 500 - 200 = 400.
      if (b.y < 70 || b.bottom() > 420) scroll->scroll_to(scroll->scroll_y() + b.y - 200);
      runtime_->run_turn();
      // Only the nearest enclosing scroll view is moved.
      break;
    }
  }
  // Measured again, since scrolling may have moved the node. The reference must stay valid through
  // the turn above.
  const engine::Rect b = node.stage_bounds();
  const engine::Point centre{b.x + b.w / 2, b.y + b.h / 2};
  runtime_->input().touch(engine::TouchPhase::Began, centre);
  runtime_->input().touch(engine::TouchPhase::Ended, centre);
  runtime_->run_turn();
}

void HomeScreenTest::tap_prize_button(int draw_type) {
  for (const auto* node : find_all(home(), "btn_prize")) {
    if (node->id == std::to_string(draw_type)) return tap(*node);
  }
  // FAIL ends only this helper; the calling test carries on unless it checks for the failure.
  FAIL() << "no prize button " << draw_type;
}

bool HomeScreenTest::log_contains(std::string_view piece) const {
  // Covers the lines logged since SetUp cleared the log, and matches the piece anywhere within a
  // single line.
  for (const auto& line : engine::log_lines()) {
    if (line.find(piece) != std::string::npos) return true;
  }
  return false;
}

}  // namespace home_test
