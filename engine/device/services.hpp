#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/geometry.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/display/node.hpp"

namespace engine {

class Display;
class Group;
class Timers;

// Platform services. On the desktop they are stand-ins that keep the interface a phone
// implementation fills, and log what they were asked ("ads: ...", "share: ...", ...).

struct AdEvent {
  std::string phase;  // "init", "loaded", "failed", "closed"
  std::string type;   // "banner", "interstitial" ("" for init)
};

class Ads {
 public:
  using Listener = std::function<void(const AdEvent&)>;
  // The banner strip spans `display`'s width, letterbox included.
  Ads(Group& top_layer, Timers& timers, const Display& display, bool loads_succeed)
      : top_layer_(top_layer), timers_(timers), display_(display), loads_succeed_(loads_succeed) {}
  void init(std::string app_id, Listener listener, bool test_mode);
  void load(std::string_view type, std::string unit_id);
  void show(std::string_view type, std::string_view position = "top");
  void hide();
  bool is_loaded(std::string_view type) const;

  // Events reach the listener this long after the call that causes them, through the timers.
  static constexpr double kDeliveryMs = 100;
  static constexpr float kBannerHeight = 50;

 private:
  void deliver(std::string phase, std::string type);
  Group& top_layer_;
  Timers& timers_;
  const Display& display_;
  bool loads_succeed_;
  Listener listener_;
  bool banner_loaded_ = false, interstitial_loaded_ = false;
  NodeRef<Node> banner_;  // the placeholder strip while shown
  Lifetime life_;         // ends pending deliveries with the service
};

struct ShareItem {
  enum class Kind { Image, Text, Url } kind;
  std::string value;
};

class Share {
 public:
  Share(bool popups_available, bool has_clipboard)
      : popups_available_(popups_available), has_clipboard_(has_clipboard) {}
  // Whether a popup of the kind ("social" for a service such as "share", or "activity")
  // can be shown.
  bool can_show_popup(std::string_view kind, std::string_view service = "") const;
  // Android's social popup for one service.
  void show_social(std::string service, std::string message, std::string image, std::string url,
                   std::function<void(std::string_view result)> on_close);
  // The activity (share sheet) popup, anchored to a rectangle in content units.
  void show_activity(std::vector<ShareItem> items, Rect anchor,
                     std::function<void(std::string_view result)> on_close);

 private:
  bool popups_available_;
  bool has_clipboard_;
};

// The small ones: status bar, system bars, audio mix, vibration.
class SystemUi {
 public:
  void hide_status_bar();
  void set_system_bars(std::string_view mode);  // "lowProfile", "immersiveSticky", ...
  void set_audio_mix(std::string_view mode);    // "ambient"
  void vibrate();
};

}  // namespace engine
