#include "app/myapp.hpp"

#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "data/image_names.hpp"
#include "engine/runtime.hpp"

namespace app {

MyApp::MyApp() = default;
MyApp::~MyApp() = default;

MyApp& myapp() {
  static MyApp state;
  return state;
}

void MyApp::ShowAlert(const std::string& text) {
  engine::rt().dialogs().confirm({.title = "Lumbora",
                                  .message = text,
                                  .button = "Okay",
                                  .title_icon = std::string(data::img::icon),
                                  .button_icon = std::string(data::img::btn_check_icon),
                                  .width = W * 0.65f,
                                  .scale = GUIScale,
                                  .on_close = [] {}});
}

}  // namespace app
