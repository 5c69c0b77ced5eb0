#include "app/exit_dialog.hpp"

#include "app/translations.hpp"
#include "engine/runtime.hpp"

namespace app {

void install_back_key(engine::Runtime& rt) {
  // Shared between the key listener and the dialog's callback; both live for the whole run.
  auto open = std::make_shared<bool>(false);
  rt.events().on_key(
      [&rt, open](const engine::KeyEvent& ev) {
        // One press is a down and an up: only the down opens the dialog, and never a second one.
        if (ev.key != "back" || !ev.down || *open) return;
        *open = true;
        // The dialog answers whichever scene is showing when the player picks.
        rt.dialogs().alert({.title = tr("exit"),
                            .message = tr("really"),
                            .buttons = {"OK", "Cancel"},
                            .on_close =
                                [&rt, open](int index) {
                                  *open = false;
                                  if (index == 0) rt.quit();
                                }},
                           engine::Guard::forever());
      },
      engine::Guard::forever());
}

}  // namespace app
