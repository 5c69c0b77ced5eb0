// The loading text as start-up builds it, in process: what the driver's dump cannot show
// (its colour and font size).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/myapp.hpp"
#include "app/startup.hpp"
#include "engine/core/log.hpp"
#include "engine/display/query.hpp"
#include "engine/runtime.hpp"
#include "tests/support/app_runner.hpp"
#include "tests/support/paths.hpp"

namespace {

// Gives the node with its own type, so that the test can read the font size and colour directly.
const engine::TextNode* find_text(engine::Node& node, std::string_view name) {
  return engine::find_as<engine::TextNode>(node, {.name = name});
}

// Start-up runs in this process, so its state is shared with the other tests here and has to be
// put back at the end.
TEST(LoadingScene, TextIsWhiteAtSize22) {
  engine::set_log_echo(false);
  const std::filesystem::path docs = testing_support::make_temp_dir("lumbora-loading");
  engine::Options options;
  options.headless = true;
  options.resources = testing_support::resource_dir();
  options.documents = docs;
  options.settings["feed-base"] = "https://127.0.0.1:9";
  {
    // The inner block ends the runtime before the state is reset and its documents folder is
    // deleted.
    engine::Runtime rt(options);
    app::start(rt);
    // Well inside the 3000 ms of loading, so the scene and its text still exist.
    rt.advance(100);
    ASSERT_EQ(rt.scenes().current_name(), "scene_play");
    const engine::TextNode* text = find_text(rt.scene_layer(), "loading_text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Loading Data....!");
    EXPECT_EQ(text->font_size(), 22);
    EXPECT_EQ(text->color, engine::Color::white());
  }
  app::reset_state();
  std::filesystem::remove_all(docs);
}

}  // namespace
