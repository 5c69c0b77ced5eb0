/*
 * Imitates a phone's ads, sharing and system bars by logging each request and acting out a result.
 * Ads answers later, through the timers: a request queues an event, and when it fires the loaded
 * flag is set before the listener hears of it. Those flags decide whether show does anything.
 * Share answers its callback before the call returns, after offering the text to the clipboard.
 */
#include "engine/device/services.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/device/device.hpp"
#include "engine/time/timers.hpp"

namespace engine {
namespace {

// Spells a line break as a backslash and n so that a text of several lines takes one log line.
// Carriage returns are dropped, so a Windows line ending gives a single mark.
std::string one_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

const char* yes_no(bool b) {
  return b ? "true" : "false";
}

bool is_banner(std::string_view type) {
  return type == "banner";
}
bool is_interstitial(std::string_view type) {
  return type == "interstitial";
}

// The desktop's stand-in for a share popup: what would be shared lands on the clipboard.
void copy_to_clipboard(bool has_clipboard, const std::string& text) {
  // SDL's clipboard belongs to its video subsystem, so a run without video skips the copy. An
  // empty text is skipped too, which leaves the clipboard's present content alone.
  if (!has_clipboard || text.empty() || SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (SDL_SetClipboardText(text.c_str()) == 0) {
    log("share: copied to the clipboard");
  } else {
    log(std::string("share: clipboard failed: ") + SDL_GetError());
  }
}

}  // namespace

// ---- Ads ----

void Ads::deliver(std::string phase, std::string type) {
  // The callback captures this, so it is tied to life_: an event still waiting when the service is
  // destroyed must not run.
  timers_.after(
      kDeliveryMs,
      [this, phase = std::move(phase), type = std::move(type)] {
        // A unit counts as loaded when the listener hears so, not before.
        if (phase == "loaded") (is_banner(type) ? banner_loaded_ : interstitial_loaded_) = true;
        log("ads: event " + phase + (type.empty() ? "" : " " + type));
        // A copy: the listener may call init again and replace itself.
        if (auto listener = listener_) listener(AdEvent{phase, type});
      },
      Guard(life_));
}

void Ads::init(std::string app_id, Listener listener, bool test_mode) {
  log("ads: init " + app_id + " test_mode=" + yes_no(test_mode));
  // The listener is looked up when an event fires, so events already queued go to the new one.
  listener_ = std::move(listener);
  deliver("init", "");
}

void Ads::load(std::string_view type, std::string unit_id) {
  log("ads: load " + std::string(type) + " " + unit_id);
  const bool known = is_banner(type) || is_interstitial(type);
  // An unknown type is answered with a failed event, like a refused load, so the listener hears
  // back either way.
  if (!known || !loads_succeed_) {
    deliver("failed", std::string(type));
    return;
  }
  deliver("loaded", std::string(type));
}

void Ads::show(std::string_view type, std::string_view position) {
  log("ads: show " + std::string(type) + " " + std::string(position));
  if (is_interstitial(type)) {
    // Nothing loaded means no closed event either; a caller must not wait for one.
    if (!interstitial_loaded_) return;
    // An interstitial is used up by showing it; the player "closes" it at once here.
    interstitial_loaded_ = false;
    deliver("closed", "interstitial");
    return;
  }
  // While a strip is up, another show changes nothing, even with a different position; hide has to
  // come first.
  if (!is_banner(type) || !banner_loaded_ || banner_) return;
  const float W = display_.W(), H = display_.H(), ox = display_.ox(), oy = display_.oy();
  auto& strip = top_layer_.add<RectNode>(W + 2 * ox, kBannerHeight, Color::rgb255(214, 214, 214));
  strip.name = "ad_banner";
  // With a zero anchor, x and y name the strip's top-left corner.
  strip.anchor_x = strip.anchor_y = 0;
  // The strip starts in the left margin: for a content width of 320 and a margin of 20 it runs
  // from -20 to 340.
  strip.x = -ox;
  // A position other than "bottom" means the top. With a height of 480 and a margin of 10, the
  // bottom strip starts at 440 and ends at 490, the screen's edge.
  strip.y = position == "bottom" ? H + oy - kBannerHeight : -oy;
  banner_ = NodeRef<Node>(strip);
}

// The loaded flag is kept, so the banner can be shown again without another load.
void Ads::hide() {
  log("ads: hide");
  if (Node* strip = banner_.get()) strip->remove_from_parent();
  banner_ = {};
}

bool Ads::is_loaded(std::string_view type) const {
  // An unknown type is reported as not loaded.
  bool loaded = is_banner(type) ? banner_loaded_ : is_interstitial(type) && interstitial_loaded_;
  log("ads: is_loaded " + std::string(type) + " " + yes_no(loaded));
  return loaded;
}

// ---- Share ----

bool Share::can_show_popup(std::string_view kind, std::string_view service) const {
  log("share: can_show_popup " + std::string(kind) +
      (service.empty() ? "" : " " + std::string(service)) + " " + yes_no(popups_available_));
  return popups_available_;
}

void Share::show_social(std::string service, std::string message, std::string image,
                        std::string url, std::function<void(std::string_view result)> on_close) {
  log("share: social " + service + " text=" + one_line(message) + " image=" + image +
      " url=" + url);
  if (!popups_available_) {
    if (on_close) on_close("failed");
    return;
  }
  // The image is only logged; the clipboard gets the message, with the link on a line of its own.
  copy_to_clipboard(has_clipboard_, url.empty() ? message : message + "\n" + url);
  if (on_close) on_close("sent");
}

void Share::show_activity(std::vector<ShareItem> items, Rect anchor,
                          std::function<void(std::string_view result)> on_close) {
  std::string line = "share: activity";
  std::string clip;
  for (const auto& item : items) {
    switch (item.kind) {
      case ShareItem::Kind::Image:
        line += " image=" + item.value;
        break;
      case ShareItem::Kind::Text:
        line += " text=" + one_line(item.value);
        break;
      case ShareItem::Kind::Url:
        line += " url=" + item.value;
        break;
    }
    // Images stay off the clipboard and leave no blank line: text "a", an image and link "b" give
    // two lines, "a" and "b".
    if (item.kind != ShareItem::Kind::Image) clip += (clip.empty() ? "" : "\n") + item.value;
  }
  // The casts cut fractions off, so 12.7 is logged as 12.
  line += " anchor=" + std::to_string(static_cast<int>(anchor.x)) + "," +
          std::to_string(static_cast<int>(anchor.y)) + "," +
          std::to_string(static_cast<int>(anchor.w)) + "," +
          std::to_string(static_cast<int>(anchor.h));
  log(line);
  if (!popups_available_) {
    if (on_close) on_close("failed");
    return;
  }
  copy_to_clipboard(has_clipboard_, clip);
  if (on_close) on_close("sent");
}

// ---- SystemUi ----

void SystemUi::hide_status_bar() {
  log("system: hide_status_bar");
}
void SystemUi::set_system_bars(std::string_view mode) {
  log("system: system_bars " + std::string(mode));
}
void SystemUi::set_audio_mix(std::string_view mode) {
  log("system: audio_mix " + std::string(mode));
}
void SystemUi::vibrate() {
  log("system: vibrate");
}

}  // namespace engine
