/*
 * Holds the run's shared state in one static object, which is emptied in place between runs.
 */
#include "app/myapp.hpp"

#include "data/database.hpp"
#include "data/feed_client.hpp"
#include "data/image_names.hpp"
#include "engine/files/files.hpp"
#include "engine/runtime.hpp"

namespace app {

// Defaulted here because destroying the unique_ptr members needs complete types, which the header
// only forward-declares.
MyApp::MyApp() = default;
MyApp::~MyApp() = default;
MyApp& MyApp::operator=(MyApp&&) noexcept = default;

MyApp& myapp() {
  static MyApp state;
  return state;
}

void MyApp::close() {
  // The client works on this object's stores and the documents folder, so it goes first; a
  // repeated close does nothing.
  feed.reset();
  db.reset();
  documents_claim.reset();
}

void reset_state() {
  MyApp& app = myapp();
  // Closing first fixes the order: the move assignment alone goes member by member and would
  // replace db before feed.
  app.close();
  app = MyApp{};
  lang = "en";
  isTablet = false;
  GUIScale = 1;
}

void MyApp::ShowAlert(const std::string& text, std::function<void()> on_close,
                      engine::Guard owner) {
  engine::rt().dialogs().confirm({.title = "Lumbora",
                                  .message = text,
                                  .button = "Okay",
                                  .title_icon = std::string(data::img::icon),
                                  .button_icon = std::string(data::img::btn_check_icon),
                                  .width = W * 0.65f,
                                  .scale = GUIScale,
                                  .on_close = std::move(on_close)},
                                 std::move(owner));
}

}  // namespace app
