#pragma once
#include <string>

#include "engine/widgets/button.hpp"

namespace screens::home {

// The share button of the Powerball panel (named "btn_share"). Releasing it hands `message`
// to the platform's share facility: on Android its social popup, elsewhere the activity popup
// with the app's icon and App Store link; when the platform cannot show the popup, an alert
// says why.
engine::ImageButton& add_share_button(engine::Group& panel, std::string message);

// The share step itself, for the button and for tests: `anchor` is the button's place on
// screen, the activity popup points at it.
void share(const std::string& message, engine::Rect anchor);

}  // namespace screens::home
