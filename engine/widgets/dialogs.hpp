#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/display/node.hpp"

namespace engine {

// A native-style alert: title, message, a row of buttons. Non-blocking: it is added to the
// dialog layer and the loop keeps running; pressing a button closes it and calls back with
// the button's index (0 for the first). It swallows every touch outside itself.
//
// In the tree: a group named "alert" holding texts named "alert_title" and "alert_message"
// and one group per button named "alert_button" whose label is a text.
struct AlertOptions {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::function<void(int index)> on_close;
};

// The themed confirm dialog: title and message with one button, each with an icon, at a
// width and scale the caller gives. Modal like the alert. In the tree: a group named
// "confirm" with texts "confirm_title", "confirm_message" and the group "confirm_button".
struct ConfirmOptions {
  std::string title;
  std::string message;
  std::string button;
  std::string title_icon;   // image path, may be empty
  std::string button_icon;  // image path, may be empty
  float width = 0;          // content units (0: 65% of the content width)
  float scale = 1;
  std::function<void()> on_close;
};

using DialogId = uint64_t;

// A dialog's callback has an owner, as a timer's does: given none, the scene in charge when the
// dialog opens (see resolve_owner). Once the owner is gone the dialog stays until the player
// closes it, but its callback is dropped; Guard::forever() keeps it (the exit dialog).
class Dialogs {
 public:
  explicit Dialogs(Group& dialog_layer, const class Display& display)
      : layer_(dialog_layer), display_(display) {}
  DialogId alert(AlertOptions options, Guard owner = {});
  DialogId confirm(ConfirmOptions options, Guard owner = {});
  // Closes a dialog without calling it back. An id that is not open does nothing.
  void close(DialogId id);
  size_t open_count() const;

  // The platform's activity indicator (a spinner over everything, not modal), a group named
  // "activity_indicator".
  void set_activity_indicator(bool on);
  bool activity_indicator() const;

 private:
  // Adds a modal root named `name` with a centred box whose first child is its panel.
  Group& open_modal(std::string name, DialogId id, float box_w, float radius, Color fill);
  Group& layer_;
  const Display& display_;
  std::vector<std::pair<DialogId, NodeRef<Group>>> open_;
  DialogId next_id_ = 1;
  NodeRef<Group> indicator_;
};

}  // namespace engine
