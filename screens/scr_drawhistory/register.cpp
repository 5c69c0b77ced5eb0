/*
 * Ties two scene names to factories, so the scene manager can make either screen from its name; a
 * factory makes a new scene object on every call.
 */
#include "engine/scene/scene.hpp"
#include "screens/registry.hpp"
#include "screens/scr_drawhistory/scr_drawhistory.hpp"
#include "screens/scr_drawhistory/scr_result_analyst.hpp"

namespace screens {

void register_history_screens(engine::SceneManager& scenes) {
  scenes.register_scene("scr_drawhistory",
                        [] { return std::make_unique<history::DrawHistoryScene>(); });
  scenes.register_scene("scr_result_analyst",
                        [] { return std::make_unique<history::ResultAnalysisScene>(); });
}

}  // namespace screens
