#include "engine/widgets/dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/device/device.hpp"
#include "engine/input/touch.hpp"

namespace engine {
namespace {

// The dialogs' look, all of it here: the engine draws its dialogs itself, the alert as a phone
// draws its own and the confirm dialog in the theme of the app's dialog kit. Sizes are content
// units, type sizes included.
constexpr Color kDim = {0, 0, 0, 0.4f};                 // over the whole screen behind a dialog
constexpr Color kPanel = Color::rgb255(248, 248, 248);  // an alert's box
constexpr Color kButton = Color::rgb255(236, 236, 240);
constexpr Color kButtonHeld = Color::rgb255(200, 200, 208);
constexpr Color kAccent = Color::rgb255(0, 122, 255);       // a button's label
constexpr Color kThemeBorder = Color::rgb255(40, 90, 170);  // the confirm's border and title
constexpr float kPad = 14;                                  // round a box's texts and buttons
constexpr float kUnderTitle = 6;                            // between a title and its message
constexpr float kButtonH = 40;
constexpr float kButtonRadius = 6;
constexpr float kButtonGap = 8;  // between an alert's buttons, across and down
constexpr float kTitleText = 17;
constexpr float kButtonText = 15;
constexpr float kAlertText = 13, kConfirmText = 14;  // a message
constexpr float kAlertWidth = 270;                   // at most, and
constexpr float kAlertMargin = 20;                   // at least this far from the content's sides
constexpr float kAlertRadius = 12;
constexpr float kConfirmWidth = 0.65f;  // of the content width, unless the caller gives one
constexpr float kConfirmRadius = 10;
constexpr float kConfirmStroke = 2;
constexpr float kTitleIcon = 24, kUnderTitleIcon = 4;
constexpr float kButtonIcon = 20;
constexpr float kButtonIconX = 18;  // the button icon's centre from the button's left

// A plain button of a dialog: a rounded rectangle with a centred label, acting when the
// finger lifts on it.
Group& add_text_button(Group& parent, std::string name, const std::string& label, float w,
                       std::function<void()> act) {
  auto& button = parent.add<Group>();
  button.name = std::move(name);
  auto& face = button.add<RoundedRectNode>(w, kButtonH, kButtonRadius, kButton);
  face.anchor_x = face.anchor_y = 0;
  auto& text = button.add<TextNode>(label, kButtonText, kAccent);
  text.x = w / 2;
  text.y = kButtonH / 2;
  RoundedRectNode* face_ptr = &face;
  button.on_touch = [face_ptr, act = std::move(act)](const TouchEvent& ev) {
    bool inside = face_ptr->stage_bounds().contains(ev.pos);
    switch (ev.phase) {
      case TouchPhase::Began:
      case TouchPhase::Moved:
        face_ptr->fill = inside ? kButtonHeld : kButton;
        break;
      case TouchPhase::Ended:
        face_ptr->fill = kButton;
        if (inside) {
          auto run = act;  // the dialog, and with it this handler, closes first
          run();
        }
        break;
      case TouchPhase::Cancelled:
        face_ptr->fill = kButton;
        break;
    }
    return true;
  };
  return button;
}

// A wrapped, centred paragraph whose top lies at y; returns the y below it.
float add_paragraph(Group& parent, std::string name, const std::string& text, float size,
                    float wrap, Color color, float y) {
  auto& node = parent.add<TextNode>(text, size, color);
  node.name = std::move(name);
  // Must come before h is read below: wrapping changes the height, and the next item is stacked
  // under the returned y.
  node.set_wrap_width(wrap);
  node.align = TextAlign::Center;
  node.anchor_y = 0;
  node.y = y;
  return y + node.h;
}

// Gives the panel (the box's first child) its height and centres the box's contents.
void fit_panel(Group& box, float height) {
  // The cast relies on open_modal() adding the panel before anything else.
  static_cast<RoundedRectNode&>(box.child(0)).h = height;
  // Contents were laid out from y = 0 down, so this puts their middle on the box's origin: at
  // height 200 the panel's top moves from 0 to -100. Call it once, after the last child is added,
  // or the shift is applied twice or misses a child.
  for (const auto& child : box.children()) child->y -= height / 2;
}

// Eight dots around a ring whose brightness runs round, as a phone's spinner does, on a dark
// rounded square.
class ActivityIndicator : public Group {
 public:
  ActivityIndicator() {
    name = "activity_indicator";
    add<RoundedRectNode>(kSquare, kSquare, kSquareRadius, Color{0, 0, 0, 0.6f});
    for (int i = 0; i < kDots; ++i) {
      double angle = 2 * std::numbers::pi * i / kDots;
      auto& dot = add<RoundedRectNode>(kDot, kDot, kDot / 2, Color::white());
      dot.x = static_cast<float>(kRing * std::sin(angle));
      dot.y = static_cast<float>(-kRing * std::cos(angle));
      dots_[i] = &dot;
    }
    shade();
  }
  bool on_frame(double dt_ms) override {
    phase_ = std::fmod(phase_ + dt_ms / kTurnMs * kDots, kDots);
    shade();
    return true;  // it turns for as long as it is shown
  }

 private:
  static constexpr int kDots = 8;
  static constexpr double kTurnMs = 1000;
  static constexpr float kSquare = 64, kSquareRadius = 10;
  static constexpr float kDot = 7;
  static constexpr float kRing = 18;  // from the centre to each dot's centre
  void shade() {
    int lead = static_cast<int>(phase_);
    for (int i = 0; i < kDots; ++i) {
      // Adding kDots keeps the remainder from going negative: with lead 1, dot 6 is (1 - 6 + 8) %
      // 8 = 3 steps behind and gets alpha 0.7. The range is 1.0 at the lead down to 0.3.
      int behind = (lead - i + kDots) % kDots;
      dots_[i]->alpha = 1.0f - 0.1f * static_cast<float>(behind);
    }
  }
  RoundedRectNode* dots_[kDots] = {};
  double phase_ = 0;
};

}  // namespace

Group& Dialogs::open_modal(std::string name, DialogId id, float box_w, float radius, Color fill) {
  auto& root = layer_.add<Group>();
  root.name = std::move(name);
  root.modal = true;  // every touch and wheel turn that misses its buttons ends here
  // Dims the whole screen, letterbox included.
  auto& dim =
      root.add<RectNode>(display_.W() + 2 * display_.ox(), display_.H() + 2 * display_.oy(), kDim);
  dim.anchor_x = dim.anchor_y = 0;
  // Starts in the letterbox margin: with W 320 and ox 20, the dim runs from -20 to 340.
  dim.x = -display_.ox();
  dim.y = -display_.oy();
  open_.emplace_back(id, NodeRef<Group>(root));

  auto& box = root.add<Group>();
  box.x = display_.W() / 2;
  box.y = display_.H() / 2;
  // Height 0 is a placeholder until fit_panel() sets it.
  auto& panel = box.add<RoundedRectNode>(box_w, 0, radius, fill);
  panel.anchor_x = panel.anchor_y = 0;
  panel.x = -box_w / 2;
  return box;
}

DialogId Dialogs::alert(AlertOptions options, Guard owner) {
  const DialogId id = next_id_++;
  owner = resolve_owner(std::move(owner));
  const float box_w = std::min(kAlertWidth, display_.W() - 2 * kAlertMargin);
  const float inner = box_w - 2 * kPad;
  Group& box = open_modal("alert", id, box_w, kAlertRadius, kPanel);

  float y = kPad;
  y = add_paragraph(box, "alert_title", options.title, kTitleText, inner, Color::black(), y) +
      kUnderTitle;
  y = add_paragraph(box, "alert_message", options.message, kAlertText, inner, Color::black(), y) +
      kPad;

  // Two buttons share a row; more stand one under the other, as on a phone.
  const size_t n = options.buttons.size();
  const bool row = n <= 2;
  const float button_w = row && n == 2 ? (inner - kButtonGap) / 2 : inner;
  auto on_close = std::make_shared<std::function<void(int)>>(std::move(options.on_close));
  for (size_t i = 0; i < n; ++i) {
    auto& b = add_text_button(box, "alert_button", options.buttons[i], button_w,
                              [this, id, on_close, owner, i] {
                                close(id);
                                if (*on_close && owner.alive()) (*on_close)(static_cast<int>(i));
                              });
    b.x = -inner / 2 + (row ? static_cast<float>(i) * (button_w + kButtonGap) : 0);
    b.y = y;
    if (!row || i + 1 == n) y += kButtonH + (i + 1 == n ? kPad : kButtonGap);
  }
  fit_panel(box, y);
  return id;
}

DialogId Dialogs::confirm(ConfirmOptions options, Guard owner) {
  const DialogId id = next_id_++;
  owner = resolve_owner(std::move(owner));
  const float box_w = options.width > 0 ? options.width : kConfirmWidth * display_.W();
  const float inner = box_w - 2 * kPad;
  Group& box = open_modal("confirm", id, box_w, kConfirmRadius, Color::white());
  box.scale = options.scale > 0 ? options.scale : 1;
  auto& panel = static_cast<RoundedRectNode&>(box.child(0));
  panel.stroke = kThemeBorder;
  panel.stroke_width = kConfirmStroke;

  float y = kPad;
  if (!options.title_icon.empty()) {
    auto& icon = box.add<ImageNode>(options.title_icon, kTitleIcon, kTitleIcon);
    icon.anchor_y = 0;
    icon.y = y;
    y += kTitleIcon + kUnderTitleIcon;
  }
  y = add_paragraph(box, "confirm_title", options.title, kTitleText, inner, kThemeBorder, y) +
      kUnderTitle;
  y = add_paragraph(box, "confirm_message", options.message, kConfirmText, inner, Color::black(),
                    y) +
      kPad;

  auto on_close = std::make_shared<std::function<void()>>(std::move(options.on_close));
  auto& button =
      add_text_button(box, "confirm_button", options.button, inner, [this, id, on_close, owner] {
        close(id);
        if (*on_close && owner.alive()) (*on_close)();
      });
  button.x = -inner / 2;
  button.y = y;
  if (!options.button_icon.empty()) {
    auto& icon = button.add<ImageNode>(options.button_icon, kButtonIcon, kButtonIcon);
    icon.x = kButtonIconX;
    icon.y = kButtonH / 2;
  }
  y += kButtonH + kPad;
  fit_panel(box, y);
  return id;
}

void Dialogs::close(DialogId id) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](auto& e) { return e.first == id; });
  if (it == open_.end()) return;
  // The root may already have gone with its layer, but the entry is erased either way.
  if (Group* root = it->second.get()) root->remove_from_parent();
  open_.erase(it);
}

// Counts roots that still exist; an entry whose root has gone stays in the list until close() is
// called for it.
size_t Dialogs::open_count() const {
  return static_cast<size_t>(
      std::count_if(open_.begin(), open_.end(), [](auto& e) { return bool(e.second); }));
}

void Dialogs::set_activity_indicator(bool on) {
  // Besides avoiding a second spinner, this guarantees that indicator_ refers to a live node when
  // the removal below runs.
  if (on == activity_indicator()) return;
  if (on) {
    auto& spinner = layer_.add<ActivityIndicator>();
    spinner.x = display_.W() / 2;
    spinner.y = display_.H() / 2;
    indicator_ = NodeRef<Group>(spinner);
  } else {
    indicator_.get()->remove_from_parent();
    indicator_ = {};
  }
}

bool Dialogs::activity_indicator() const {
  return bool(indicator_);
}

}  // namespace engine
