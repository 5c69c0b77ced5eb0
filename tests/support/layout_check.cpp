#include "tests/support/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace testing_support {
namespace {

constexpr double kEps = 0.01;

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  bool empty() const { return w <= kEps || h <= kEps; }
  double area() const { return w * h; }
  bool contains(double px, double py) const {
    return px >= x && px <= right() && py >= y && py <= bottom();
  }
  bool holds(const Box& o, double tolerance) const {
    return o.x >= x - tolerance && o.right() <= right() + tolerance && o.y >= y - tolerance &&
           o.bottom() <= bottom() + tolerance;
  }
};

Box intersect(const Box& a, const Box& b) {
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  return {x, y, std::max(0.0, r - x), std::max(0.0, btm - y)};
}

Box box_of(const DumpNode& n) {
  return {n.value("x", 0.0), n.value("y", 0.0), n.value("w", 0.0), n.value("h", 0.0)};
}

const Box kEverywhere{-1e9, -1e9, 2e9, 2e9};

enum Layer { kScenes = 0, kOverlay = 1, kTop = 2, kDialogs = 3 };

// One drawn leaf: a text, an image or a rectangle.
struct Drawn {
  const DumpNode* node = nullptr;
  std::vector<const DumpNode*> ancestors;  // the layer's group first, the parent last
  Box box;                                 // as dumped
  Box visible;                             // within every scroll or table view above it
  bool scrolls = false;                    // inside a scroll or table view
  int layer = 0;
  bool text = false, ball = false;
};

class Checker {
 public:
  Checker(const DumpNode& dump, const LayoutRules& rules) : rules_(rules) {
    const auto& display = dump.at("display");
    screen_ = {0, 0, display.value("W", 0.0), display.value("H", 0.0)};
    const auto& layers = dump.at("root").at("children");
    for (size_t i = 0; i < layers.size(); ++i) {
      std::vector<const DumpNode*> ancestors;
      collect(layers[i], static_cast<int>(i), ancestors, kEverywhere, false);
    }
  }

  std::vector<LayoutProblem> run() {
    check_texts();
    check_surfaces();
    for (const Drawn& d : drawn_) {
      if (d.layer != kTop) continue;
      if (d.node->value("name", "") == "ad_banner") check_uncovered(d.box, "under the banner");
    }
    for (const DumpNode* bar : tab_bars_) check_uncovered(box_of(*bar), "under the tab bar");
    return std::move(problems_);
  }

 private:
  void collect(const DumpNode& n, int layer, std::vector<const DumpNode*>& ancestors, Box clip,
               bool scrolls) {
    if (!n.value("visible", true) || n.value("alpha", 1.0) <= 0) return;
    const std::string type = n.value("type", "");
    const Box box = box_of(n);
    if (type == "scrollview" || type == "tableview") {
      // What scrolls past the screen's edge is out of sight like what scrolls out of the view.
      clip = intersect(intersect(clip, box), screen_);
      scrolls = true;
    }
    if (type == "tabbar" && layer == kTop) tab_bars_.push_back(&n);
    const bool text = type == "text";
    if (text || type == "image" || type == "rect" || type == "roundedrect") {
      Drawn d{&n, ancestors, box, intersect(box, clip), scrolls, layer, text, false};
      if (text && n.value("text", "").empty()) return;
      if (type == "image") {
        const std::string image = n.value("image", "");
        d.ball = std::find(rules_.ball_images.begin(), rules_.ball_images.end(), image) !=
                 rules_.ball_images.end();
      }
      if (!d.visible.empty()) drawn_.push_back(std::move(d));
      return;
    }
    ancestors.push_back(&n);
    if (auto children = n.find("children"); children != n.end() && children->is_array())
      for (const auto& child : *children) collect(child, layer, ancestors, clip, scrolls);
    ancestors.pop_back();
  }

  // The band of a text's box that its letters fill.
  Box ink(const Drawn& t) const {
    const double inset = rules_.ink_inset * t.box.h;
    Box band{t.visible.x, std::max(t.visible.y, t.box.y + inset), t.visible.w, 0};
    band.h = std::max(0.0, std::min(t.visible.bottom(), t.box.bottom() - inset) - band.y);
    return band;
  }

  void check_texts() {
    for (size_t i = 0; i < drawn_.size(); ++i) {
      const Drawn& a = drawn_[i];
      if (!a.text) continue;
      const Box ia = ink(a);
      if (ia.empty()) continue;
      for (size_t j = i + 1; j < drawn_.size(); ++j) {
        const Drawn& b = drawn_[j];
        if (!b.text || b.layer != a.layer) continue;
        const Box ib = ink(b);
        if (ib.empty()) continue;
        const double shared_band = std::min(ia.bottom(), ib.bottom()) - std::max(ia.y, ib.y);
        if (shared_band <= 0) continue;
        const double gap = std::max(ia.x, ib.x) - std::min(ia.right(), ib.right());
        if (gap < 0) {
          add("texts overlap", describe(a) + " and " + describe(b));
        } else if (gap < rules_.min_text_gap) {
          add("texts touch", describe(a) + " and " + describe(b) + ", " + number(gap) + " apart");
        }
      }
      for (const Drawn& ball : drawn_) {
        if (!ball.ball || ball.layer != a.layer) continue;
        if (!on_ball(ia, ball) || belongs(a, ball)) continue;
        add("text on a ball", describe(a) + " on " + describe(ball));
      }
    }
  }

  // Whether a band reaches into the circle of a ball's picture (the part that is drawn).
  bool on_ball(const Box& band, const Drawn& ball) const {
    if (intersect(band, ball.visible).empty()) return false;
    const double r = std::min(ball.box.w, ball.box.h) / 2;
    const double cx = ball.box.x + ball.box.w / 2, cy = ball.box.y + ball.box.h / 2;
    const double nx = std::clamp(cx, band.x, band.right()),
                 ny = std::clamp(cy, band.y, band.bottom());
    return std::hypot(nx - cx, ny - cy) < r;
  }

  static bool circles_meet(const Drawn& a, const Drawn& b) {
    const double ra = std::min(a.box.w, a.box.h) / 2, rb = std::min(b.box.w, b.box.h) / 2;
    return std::hypot(a.box.x + a.box.w / 2 - (b.box.x + b.box.w / 2),
                      a.box.y + a.box.h / 2 - (b.box.y + b.box.h / 2)) < ra + rb;
  }

  bool belongs(const Drawn& text, const Drawn& ball) const {
    // The smallest group holding both.
    const DumpNode* common = nullptr;
    for (size_t k = 0; k < std::min(text.ancestors.size(), ball.ancestors.size()); ++k) {
      if (text.ancestors[k] != ball.ancestors[k]) break;
      common = text.ancestors[k];
    }
    if (!common) return false;
    // The text's own ball: the one ball picture beside it in its group.
    const DumpNode* own = nullptr;
    const Drawn* own_drawn = nullptr;
    int beside = 0;
    for (const Drawn& d : drawn_) {
      if (d.ball && !d.ancestors.empty() && !text.ancestors.empty() &&
          d.ancestors.back() == text.ancestors.back()) {
        own = d.node;
        own_drawn = &d;
        ++beside;
      }
    }
    // A badge is drawn on its ball: its own ball overlaps that one. Balls side by side do not.
    if (beside != 1 || !own_drawn || !circles_meet(*own_drawn, ball)) own = nullptr;
    for (const Drawn& d : drawn_) {
      if (!d.ball || d.node == ball.node || d.node == own) continue;
      if (std::find(d.ancestors.begin(), d.ancestors.end(), common) != d.ancestors.end())
        return false;
    }
    return true;
  }

  void check_surfaces() {
    for (size_t i = 0; i < drawn_.size(); ++i) {
      const Drawn& t = drawn_[i];
      if (!t.text) continue;
      const Box band = ink(t);
      if (band.empty()) continue;
      const double cx = band.x + band.w / 2, cy = band.y + band.h / 2;
      const Drawn* surface = nullptr;
      for (size_t j = 0; j < i; ++j) {
        const Drawn& s = drawn_[j];
        if (s.text || s.layer != t.layer || !s.visible.contains(cx, cy)) continue;
        surface = &s;  // the last one drawn is the one the text lies on
      }
      const Box area = surface ? intersect(surface->visible, screen_) : screen_;
      if (!area.holds(band, rules_.tolerance)) {
        add("text past its surface",
            describe(t) + " runs past " +
                (surface ? describe(*surface) : std::string("the screen")));
      }
    }
  }

  // What of a drawn node shows: an image's painted part, anything else its visible box.
  Box painted(const Drawn& d) const {
    if (!rules_.image_ink || d.node->value("type", "") != "image") return d.visible;
    const auto ink = rules_.image_ink(d.node->value("image", ""));
    if (!ink) return d.visible;
    const Box part{d.box.x + ink->x0 * d.box.w, d.box.y + ink->y0 * d.box.h,
                   (ink->x1 - ink->x0) * d.box.w, (ink->y1 - ink->y0) * d.box.h};
    return intersect(part, d.visible);
  }

  void check_uncovered(const Box& whole, const char* kind) {
    // The banner and the bar may reach into the letterbox; what counts is the content area.
    const Box cover = intersect(whole, screen_);
    for (const Drawn& d : drawn_) {
      if (d.layer != kScenes && d.layer != kOverlay) continue;
      if (d.scrolls || d.visible.holds(cover, 0)) continue;
      const Box under = intersect(painted(d), cover);
      if (under.w <= rules_.tolerance || under.h <= rules_.tolerance) continue;
      add(kind, describe(d));
    }
  }

  static std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
  }

  std::string describe(const Drawn& d) const {
    const DumpNode& n = *d.node;
    std::string out = n.value("type", "");
    if (n.contains("text")) out += " \"" + n.value("text", "") + "\"";
    if (n.contains("image")) out += " " + n.value("image", "");
    std::string path;
    for (const DumpNode* a : d.ancestors) {
      const std::string name = a->value("name", "");
      if (!name.empty()) path += (path.empty() ? "" : "/") + name;
    }
    const std::string name = n.value("name", "");
    if (!name.empty()) path += (path.empty() ? "" : "/") + name;
    if (!path.empty()) out += " (" + path + ")";
    out += " at " + number(d.box.x) + "," + number(d.box.y) + " " + number(d.box.w) + "x" +
           number(d.box.h);
    return out;
  }

  void add(std::string kind, std::string detail) {
    problems_.push_back({std::move(kind), std::move(detail)});
  }

  const LayoutRules& rules_;
  Box screen_;
  std::vector<Drawn> drawn_;
  std::vector<const DumpNode*> tab_bars_;
  std::vector<LayoutProblem> problems_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const LayoutProblem& problem) {
  return out << problem.kind << ": " << problem.detail;
}

namespace {

// Draw panels (a group named "panel" with its "panel_frame", "draw_number" and "draw_date"):
// the number's inset from the frame's top, the pitch of two stacked lines and the room from
// the lines to the first ball, each panel's against the rules and the others'.
std::vector<LayoutProblem> panel_problems(const DumpNode& dump, const LayoutRules& rules) {
  struct Panel {
    std::string id;
    double inset = 0;
    std::optional<double> pitch;  // none when number and date share a line
  };
  std::vector<Panel> panels;
  std::vector<LayoutProblem> problems;
  const auto first = [](const DumpNode& under, std::string_view name) -> const DumpNode* {
    for (const DumpNode* n : dump_named(under, name))
      if (n != &under) return n;
    return nullptr;
  };
  for (const DumpNode* panel : dump_named(dump.at("root"), "panel")) {
    const DumpNode* frame = first(*panel, "panel_frame");
    const DumpNode* number = first(*panel, "draw_number");
    const DumpNode* date = first(*panel, "draw_date");
    if (!frame || !number || !date) continue;
    const Box f = box_of(*frame), n = box_of(*number), d = box_of(*date);
    Panel p{panel->value("id", std::string("?")), n.y - f.y, std::nullopt};
    if (std::abs(d.y - n.y) > rules.tolerance) p.pitch = d.y - n.y;
    const double lines_bottom = std::max(n.bottom(), d.bottom());
    double balls_top = std::numeric_limits<double>::infinity();
    for (const DumpNode* ball : dump_named(*panel, "ball"))
      balls_top = std::min(balls_top, box_of(*ball).y);
    char text[160];
    if (balls_top - lines_bottom < rules.min_ball_room - kEps) {
      std::snprintf(text, sizeof text, "panel %s: its first ball %.1f below its draw lines",
                    p.id.c_str(), balls_top - lines_bottom);
      problems.push_back({"balls against the lines", text});
    }
    panels.push_back(p);
  }
  const auto differ = [&](const char* what, auto value) {
    const Panel* base = nullptr;
    for (const Panel& p : panels) {
      const std::optional<double> v = value(p);
      if (!v) continue;
      if (!base) {
        base = &p;
        continue;
      }
      const double b = *value(*base);
      if (std::abs(*v - b) <= rules.tolerance) continue;
      char text[160];
      std::snprintf(text, sizeof text, "panel %s: %s %.2f, panel %s: %.2f", p.id.c_str(), what, *v,
                    base->id.c_str(), b);
      problems.push_back({"panels differ", text});
    }
  };
  differ("draw number's inset", [](const Panel& p) { return std::optional<double>(p.inset); });
  differ("line pitch", [](const Panel& p) { return p.pitch; });
  return problems;
}

}  // namespace

std::vector<LayoutProblem> layout_problems(const DumpNode& dump, const LayoutRules& rules) {
  std::vector<LayoutProblem> problems = Checker(dump, rules).run();
  for (LayoutProblem& p : panel_problems(dump, rules)) problems.push_back(std::move(p));
  return problems;
}

}  // namespace testing_support
