#pragma once

namespace engine {
class Runtime;
}

namespace app {

// Listens for the hardware back key for the whole run. A press opens the exit dialog (title
// and message in the current language, buttons "OK" and "Cancel"); "OK" quits at once,
// "Cancel" only closes it. While the dialog is open, further presses do not open another.
void install_back_key(engine::Runtime& rt);

}  // namespace app
