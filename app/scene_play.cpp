#include "app/scene_play.hpp"

#include <ctime>

#include "app/myapp.hpp"
#include "app/tab_bar.hpp"
#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime.hpp"

namespace app {
namespace {

class ScenePlay : public engine::Scene {
 public:
  ScenePlay() {
    engine::Runtime& rt = engine::rt();
    // A fixed seed (--seed) makes a scripted run repeatable.
    rt.random().seed_with(rt.options().seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
    // Closes the database on the platform's exit event for as long as this scene lasts: until
    // another screen replaces it (its view is recycled) or it is discarded.
    rt.events().on_exit(
        [] {
          if (!myapp().db) return;
          myapp().db.reset();
          engine::log("db.sqlite: closed on exit");
        },
        life());
  }

  void create(const engine::SceneParams&) override {
    engine::Runtime& rt = engine::rt();
    MyApp& app = myapp();
    build_tab_bar(rt);
    if (app.feed) app.feed->init_data();

    auto& text = view().add<engine::TextNode>(kLoadingText, 22, engine::Color::white());
    text.name = "loading_text";
    text.x = app.W / 2;
    text.y = app.H / 2 + 80;
    rt.dialogs().set_activity_indicator(true);

    // Not tied to this scene: a tab pressed during the delay replaces it (and may discard
    // it), and the Last Draw screen must still follow. The text is gone by then with the view.
    // Such a press left its tab marked; the switch clears that mark unless it is Last Draw's.
    engine::NodeRef<engine::TextNode> loading(text);
    rt.timers().after(
        kLoadingMs,
        [loading] {
          engine::Runtime& runtime = engine::rt();
          if (auto* t = loading.get()) t->remove_from_parent();
          runtime.dialogs().set_activity_indicator(false);
          constexpr std::string_view kLastDraw = "scr_home";
          unmark_tabs_except(build_tab_bar(runtime), kLastDraw);
          runtime.scenes().go_to(kLastDraw);
        },
        engine::Guard::forever());
  }

  void show(engine::Phase phase) override {
    if (phase == engine::Phase::Will) engine::rt().scenes().remove_hidden();
  }
};

}  // namespace

std::unique_ptr<engine::Scene> make_scene_play() {
  return std::make_unique<ScenePlay>();
}

}  // namespace app
