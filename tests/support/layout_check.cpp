#include "tests/support/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace testing_support {
namespace {

// A box no wider or no higher than this counts as empty, which drops slivers left by clipping.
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
  // Each side may overshoot by the tolerance on its own: a box from 0 to 100 holds one ending at
  // 101 if the tolerance is 1.
  bool holds(const Box& o, double tolerance) const {
    return o.x >= x - tolerance && o.right() <= right() + tolerance && o.y >= y - tolerance &&
           o.bottom() <= bottom() + tolerance;
  }
};

Box intersect(const Box& a, const Box& b) {
  const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  const double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  // Boxes that do not meet get a size of zero, never a negative one. Spans 0 to 10 and 20 to 30
  // give x = 20, r = 10 and a width of 0.
  return {x, y, std::max(0.0, r - x), std::max(0.0, btm - y)};
}

Box box_of(const DumpNode& n) {
  return {n.value("x", 0.0), n.value("y", 0.0), n.value("w", 0.0), n.value("h", 0.0)};
}

// The clip outside any scrolling view, reaching from -1e9 to 1e9 both ways so that it leaves
// ordinary boxes whole.
const Box kEverywhere{-1e9, -1e9, 2e9, 2e9};

// The values are the positions of the layers under the root, because the constructor passes the
// child index as the layer.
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
    // The physical screen: the content area and its letterbox margins round it.
    const auto& display = dump.at("display");
    const double ox = display.value("ox", 0.0), oy = display.value("oy", 0.0);
    screen_ = {-ox, -oy, display.value("W", 0.0) + 2 * ox, display.value("H", 0.0) + 2 * oy};
    const auto& layers = dump.at("root").at("children");
    for (size_t i = 0; i < layers.size(); ++i) {
      std::vector<const DumpNode*> ancestors;
      collect(layers[i], static_cast<int>(i), ancestors, kEverywhere, false);
    }
  }

  std::vector<LayoutProblem> run() {
    check_texts();
    check_surfaces();
    std::optional<Box> banner;
    for (const Drawn& d : drawn_) {
      if (d.layer != kTop) continue;
      if (d.node->value("name", "") == "ad_banner") {
        check_uncovered(d.box, "under the banner");
        banner = d.box;
      }
    }
    for (const DumpNode* bar : tab_bars_) check_uncovered(box_of(*bar), "under the tab bar");
    check_edges(banner);
    check_lists(banner);
    check_tab_labels();
    return std::move(problems_);
  }

  // The ball sizes of the layer in front (the overlay's, when one is open), badges left out.
  std::set<double> front_ball_sizes(bool overlay_open, const std::string& screen) const {
    std::set<double> sizes;
    for (const Drawn& d : drawn_) {
      if (!d.ball || d.layer != (overlay_open ? kOverlay : kScenes)) continue;
      if (d.node->value("image", "") == rules_.badge_image || own_size(d, screen)) continue;
      sizes.insert(std::round(std::max(d.box.w, d.box.h) * 2) / 2);
    }
    return sizes;
  }

 private:
  void collect(const DumpNode& n, int layer, std::vector<const DumpNode*>& ancestors, Box clip,
               bool scrolls) {
    if (!n.value("visible", true) || n.value("alpha", 1.0) <= 0) return;
    const std::string type = n.value("type", "");
    const Box box = box_of(n);
    if (type == "scrollview" || type == "tableview") {
      if (!scrolls && (layer == kScenes || layer == kOverlay)) lists_.push_back({&n, layer});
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

  // Whether a ball lies in a group the one-size rule leaves out.
  bool own_size(const Drawn& d, const std::string& screen) const {
    for (const auto& group : rules_.own_ball_size) {
      if (group.screen != screen) continue;
      for (const DumpNode* a : d.ancestors)
        if (a->value("name", "") == group.name && a->value("id", "") == group.id) return true;
    }
    return false;
  }

  // The band of a text's box that its letters fill.
  Box ink(const Drawn& t) const {
    // With ink_inset 0.2, a text at y 100 and 20 high has an inset of 4 and a band from 104 to
    // 116. If clipping hides all above 110, the band starts at 110. It becomes empty when the clip
    // leaves only the inset part.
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
      // Starting at i + 1 compares each pair once and never a text with itself.
      for (size_t j = i + 1; j < drawn_.size(); ++j) {
        const Drawn& b = drawn_[j];
        if (!b.text || b.layer != a.layer) continue;
        const Box ib = ink(b);
        if (ib.empty()) continue;
        // Texts whose bands share no height are on different rows, so their horizontal distance
        // does not matter.
        const double shared_band = std::min(ia.bottom(), ib.bottom()) - std::max(ia.y, ib.y);
        if (shared_band <= 0) continue;
        // Negative when the spans overlap. Spans 0 to 50 and 53 to 90 give 53 - 50 = 3, which is
        // reported as touching if min_text_gap is 4; a second span starting at 45 gives -5, an
        // overlap.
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
    // Clamping the centre into the band gives the band's point nearest to it. For a 40 by 40 ball
    // at 0,0 and a band from 36,30 to 60,40 that point is 36,30, about 18.9 from the centre and
    // inside the radius of 20.
    const double nx = std::clamp(cx, band.x, band.right()),
                 ny = std::clamp(cy, band.y, band.bottom());
    return std::hypot(nx - cx, ny - cy) < r;
  }

  static bool circles_meet(const Drawn& a, const Drawn& b) {
    const double ra = std::min(a.box.w, a.box.h) / 2, rb = std::min(b.box.w, b.box.h) / 2;
    return std::hypot(a.box.x + a.box.w / 2 - (b.box.x + b.box.w / 2),
                      a.box.y + a.box.h / 2 - (b.box.y + b.box.h / 2)) < ra + rb;
  }

  // A text may lie on a ball if the smallest group holding both has no other ball picture, its own
  // badge ball aside. One number and one ball in a group pass; a label placed directly among three
  // balls finds others in that group and is reported.
  bool belongs(const Drawn& text, const Drawn& ball) const {
    // The smallest group holding both.
    const DumpNode* common = nullptr;
    for (size_t k = 0; k < std::min(text.ancestors.size(), ball.ancestors.size()); ++k) {
      // Both paths start at the layer, so the last equal entry before they part is the deepest
      // shared group.
      if (text.ancestors[k] != ball.ancestors[k]) break;
      common = text.ancestors[k];
    }
    if (!common) return false;
    // The text's own ball: the one ball picture beside it in its group.
    const DumpNode* own = nullptr;
    const Drawn* own_drawn = nullptr;
    int beside = 0;
    for (const Drawn& d : drawn_) {
      // Only pictures with the same direct parent count as beside the text. With two or more there
      // is no telling which is its own, so none is excused below.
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
      // When `own` is null it matches no leaf, so every ball except the tested one counts against
      // the text.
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
      // Only leaves listed before the text can lie under it. The centre of the band picks the
      // surface, so a text that runs over an edge is still measured against the surface holding
      // its middle.
      for (size_t j = 0; j < i; ++j) {
        const Drawn& s = drawn_[j];
        if (s.text || s.layer != t.layer || !s.visible.contains(cx, cy)) continue;
        surface = &s;  // the last one drawn is the one the text lies on
      }
      const Box area = surface ? intersect(surface->visible, screen_) : screen_;
      // The letter band is tested, not the full box, so blank space above or below the letters may
      // stick out.
      if (!area.holds(band, rules_.tolerance)) {
        add("text past its surface",
            describe(t) + " runs past " +
                (surface ? describe(*surface) : std::string("the screen")));
      }
    }
  }

  // What of a drawn node shows: an image's painted part, anything else its visible box.
  Box painted(const Drawn& d) const {
    // Without a callback, or when it has no answer for this image, the whole visible box counts as
    // painted.
    if (!rules_.image_ink || d.node->value("type", "") != "image") return d.visible;
    const auto ink = rules_.image_ink(d.node->value("image", ""));
    if (!ink) return d.visible;
    // The ink values are fractions of the full box. An image at x 10 and 200 wide with x0 0.25 and
    // x1 0.75 is painted from 60 to 160. Clipping comes afterwards, as the fractions do not refer
    // to the visible part.
    const Box part{d.box.x + ink->x0 * d.box.w, d.box.y + ink->y0 * d.box.h,
                   (ink->x1 - ink->x0) * d.box.w, (ink->y1 - ink->y0) * d.box.h};
    return intersect(part, d.visible);
  }

  void check_uncovered(const Box& whole, const char* kind) {
    // The banner and the bar may reach into the letterbox; what counts is the content area.
    const Box cover = intersect(whole, screen_);
    for (const Drawn& d : drawn_) {
      if (d.layer != kScenes && d.layer != kOverlay) continue;
      if (d.scrolls || d.visible.holds(cover, kEps)) continue;
      const Box under = intersect(painted(d), cover);
      if (under.w <= rules_.tolerance || under.h <= rules_.tolerance) continue;
      add(kind, describe(d));
    }
  }

  // The banner hangs from the screen's top edge and the tab bar stands on its bottom edge.
  void check_edges(const std::optional<Box>& banner) {
    if (banner && std::abs(banner->y - screen_.y) > rules_.tolerance)
      add("banner off the top edge",
          "the banner's top at " + number(banner->y) + ", the screen's at " + number(screen_.y));
    for (const DumpNode* bar : tab_bars_) {
      const Box b = box_of(*bar);
      if (std::abs(b.bottom() - screen_.bottom()) > rules_.tolerance)
        add("tab bar off the bottom edge", "the tab bar's bottom at " + number(b.bottom()) +
                                               ", the screen's at " + number(screen_.bottom()));
    }
  }

  // A list or scroll view reaches from what stands above it (a header, the banner) down to the
  // tab bar: a band between them would be left blank.
  void check_lists(const std::optional<Box>& banner) {
    for (const List& list : lists_) {
      const Box area = box_of(*list.node);
      const std::string what = list.node->value("type", "") + " " + list.node->value("name", "") +
                               " at " + number(area.y) + ".." + number(area.bottom());
      for (const DumpNode* bar : tab_bars_) {
        const double bar_top = box_of(*bar).y;
        if (area.bottom() < bar_top - rules_.tolerance)
          add("band above the tab bar", what + ", the tab bar from " + number(bar_top) + ": " +
                                            number(bar_top - area.bottom()) +
                                            " units blank between them");
      }
      // What ends above the list's top, across it: the lowest bottom of such nodes of its
      // layer, outside any list, and the banner's. Backdrops (holding the whole list) and what
      // lies within the list's area do not count.
      std::optional<double> above;
      if (banner) above = banner->bottom();
      for (const Drawn& d : drawn_) {
        if (d.layer != list.layer || d.scrolls || d.visible.holds(area, rules_.tolerance)) continue;
        if (d.visible.bottom() > area.y + rules_.tolerance) continue;
        if (d.visible.right() <= area.x || d.visible.x >= area.right()) continue;
        above = std::max(above.value_or(d.visible.bottom()), d.visible.bottom());
      }
      if (above && area.y > *above + rules_.tolerance)
        add("band above a list", what + ", what stands above it ends at " + number(*above) + ": " +
                                     number(area.y - *above) + " units blank between them");
    }
  }

  // Every tab label is large enough to read and clear of its tab's edges (the tab's column and
  // the screen's bottom edge, which the bar stands on).
  void check_tab_labels() {
    for (const Drawn& d : drawn_) {
      if (!d.text || d.layer != kTop) continue;
      const DumpNode* tab = nullptr;
      bool in_bar = false;
      for (const DumpNode* a : d.ancestors) {
        in_bar = in_bar || a->value("type", "") == "tabbar";
        if (in_bar && a->value("name", "") == "tab") tab = a;
      }
      if (!tab) continue;
      if (d.node->contains("size") && d.node->value("size", 0.0) < rules_.min_tab_label - kEps)
        add("tab label too small",
            describe(d) + " at " + number(d.node->value("size", 0.0)) + " points");
      Box room = box_of(*tab);
      room = {room.x + rules_.tab_label_margin, room.y, room.w - 2 * rules_.tab_label_margin,
              room.h - rules_.tab_label_margin};
      if (!room.holds(d.box, kEps))
        add("tab label near an edge",
            describe(d) + " less than " + number(rules_.tab_label_margin) +
                " units from its tab's sides or the screen's bottom edge");
    }
  }

  static std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
  }

  // Gives lines such as: text "12" (home/row/label) at 10.0,20.0 30.0x12.0. Groups without a name
  // are left out of the path, and the box shown is the unclipped one.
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

  struct List {
    const DumpNode* node;
    int layer;
  };

  const LayoutRules& rules_;
  Box screen_;
  std::vector<Drawn> drawn_;
  std::vector<List> lists_;  // the outermost scroll and table views of the scenes and overlay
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

std::vector<LayoutProblem> ball_size_problems(const std::vector<NamedView>& views,
                                              const LayoutRules& rules) {
  // By screen: the overlay open in a view, else its scene.
  std::map<std::string, std::map<double, std::string>> seen;  // size -> the first view with it
  std::vector<std::string> order;
  for (const NamedView& view : views) {
    const DumpNode& dump = *view.dump;
    const bool overlay = dump.contains("overlay") && dump.at("overlay").is_string();
    const std::string screen =
        overlay ? dump.at("overlay").get<std::string>() : dump.value("scene", std::string());
    if (!seen.count(screen)) order.push_back(screen);
    auto& sizes = seen[screen];
    for (double size : Checker(dump, rules).front_ball_sizes(overlay, screen))
      sizes.try_emplace(size, view.name);
  }
  std::vector<LayoutProblem> problems;
  for (const std::string& screen : order) {
    const auto& sizes = seen[screen];
    if (sizes.size() < 2) continue;
    std::string detail = screen + ":";
    for (const auto& [size, where] : sizes) {
      char text[64];
      std::snprintf(text, sizeof text, " %.1f", size);
      detail += text + std::string(" (first in ") + where + ")";
    }
    problems.push_back({"balls of several sizes", detail});
  }
  return problems;
}

}  // namespace testing_support
