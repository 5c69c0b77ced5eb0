/*
 * Makes a button whose release hands a message to the device's share popup, or raises an alert
 * when the popup cannot be shown. The message is fixed when the button is made, while the
 * platform, icon path and store link are looked up at each release. Both popups report their
 * closing through the same logging callback.
 */
#include "screens/scr_home/share_button.hpp"

#include "app/myapp.hpp"
#include "data/image_names.hpp"
#include "engine/core/log.hpp"
#include "engine/runtime.hpp"

namespace screens::home {
namespace {

// The share service the Android popup is asked for, named in its failure alert too.
constexpr std::string_view kService = "share";
constexpr float kArt = 25;  // the button's artwork, square

void log_close(std::string_view result) {
  std::string line = "share popup closed: ";
  line += result;
  engine::log(line);
}

void alert(std::string title, std::string message) {
  engine::AlertOptions options;
  options.title = std::move(title);
  options.message = std::move(message);
  options.buttons = {"OK"};
  engine::rt().dialogs().alert(std::move(options));
}

}  // namespace

engine::ImageButton& add_share_button(engine::Group& panel, std::string message) {
  auto& button = panel.add<engine::ImageButton>(std::string(data::img::share),
                                                std::string(data::img::share_ovr), kArt, kArt);
  button.name = "btn_share";
  // The handler keeps its own copy of the text, and reads the button's bounds on release, so the
  // anchor is right after scrolling.
  button.on_release = [message = std::move(message)](engine::ImageButton& self) {
    share(message, self.stage_bounds());
  };
  return button;
}

void share(const std::string& message, engine::Rect anchor) {
  auto& runtime = engine::rt();
  const auto& app = app::myapp();
  const std::string icon = (runtime.folders().resources / data::img::icon).string();
  std::vector<engine::ShareItem> items = {
      {engine::ShareItem::Kind::Image, icon},
      {engine::ShareItem::Kind::Text, message},
      {engine::ShareItem::Kind::Url, app.appStoreUrl},
  };
  auto& share = runtime.share();

  if (runtime.device().platform == "Android") {
    if (share.can_show_popup("social", kService)) {
      share.show_social(std::string(kService), message, icon, app.playStoreUrl, log_close);
    } else {
      // A string_view cannot be joined to literals with +, hence the copy; the title becomes
      // "Cannot send share message."
      const std::string service(kService);
      alert("Cannot send " + service + " message.",
            "Please setup your " + service +
                " account or check your network connection (on android this means that the "
                "package/app (ie Twitter) is not installed on the device)");
    }
    // Keeps Android out of the activity branch below.
    return;
  }

  // The popup is tried first, so the simulator check only chooses which alert explains a refusal.
  if (share.can_show_popup("activity")) {
    share.show_activity(std::move(items), anchor, log_close);
  } else if (runtime.device().environment == "simulator") {
    alert("Build for device", "Sharing needs a build for a device: the simulator cannot share.");
  } else {
    alert("Error", "Can't display the view controller. Are you running iOS 7 or later?");
  }
}

}  // namespace screens::home
