#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/display/node.hpp"
#include "engine/time/timers.hpp"

namespace engine {

// Parameters handed to a scene when it is opened (an overlay's draw_type, say).
class SceneParams {
 public:
  SceneParams& set(std::string key, std::string value);
  SceneParams& set(std::string key, long long value);
  std::optional<std::string> get(std::string_view key) const;
  std::optional<long long> get_int(std::string_view key) const;
  bool empty() const { return values_.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

enum class Phase { Will, Did };

// A screen or an overlay. Steps, in this order over a scene's life: create (build the view),
// show(Will), show(Did), hide(Will), hide(Did), destroy (the view is about to go).
// With recycling on, a replaced scene's view is destroyed, and the next visit creates anew;
// the Scene object itself lives until the manager discards it.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(const SceneParams& params) { (void)params; }
  virtual void show(Phase phase) { (void)phase; }
  virtual void hide(Phase phase) { (void)phase; }
  virtual void destroy() {}

  const std::string& name() const { return name_; }
  // The scene's view; exists from create to destroy.
  Group& view() const;
  bool has_view() const { return view_ != nullptr; }
  // What the scene schedules is tied to this: it begins when the Scene is made (and again at
  // the create after each destroy) and ends when the view is destroyed or the scene is
  // discarded, so a timer, tween, listener or network completion made during one visit never
  // runs after it. A scene kept hidden without recycling keeps
  // its life. Guards on view().life() end with the view too.
  const Lifetime& life() const { return life_; }

 private:
  friend class SceneManager;
  std::string name_;
  Group* view_ = nullptr;  // owned by the manager's layer while it exists
  bool destroying_ = false;
  Lifetime life_;
};

struct OverlayOptions {
  int fade_ms = 0;    // cross-fade time
  bool modal = true;  // swallow touches that miss the overlay's own nodes
  SceneParams params;
};

// Named scenes, a current one, at most one overlay over it, and the hidden ones (replaced
// scenes kept for a later visit until discarded).
class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  // The overlay cross-fade runs on `tweens`; without them an overlay appears at once.
  SceneManager(Group& scene_layer, Group& overlay_layer, Tweens* tweens = nullptr);
  ~SceneManager();

  void register_scene(std::string name, Factory factory);
  bool is_registered(std::string_view name) const;
  // Recycle the view of a scene that another replaces (default on).
  void set_recycle_on_change(bool recycle);
  void set_tweens(Tweens* tweens);

  // Replaces the current scene at once. Order: old hide(Will); new create (when it has no
  // view) and show(Will); the swap; old hide(Did) (and, recycling, old destroy); new show(Did).
  // An open overlay is hidden first. Going to the current scene again does nothing; an
  // unknown name is logged and ignored. Called from inside a scene's step, it runs once that
  // change is complete (changes asked for so run one after another, in the order asked).
  void go_to(std::string_view name, SceneParams params = {});
  // Opens an overlay over the current scene: create, show(Will), fade in over fade_ms,
  // show(Did) when the fade ends (at once for 0). Replaces an open overlay. Like go_to, called
  // from inside a step it waits for that change, so an overlay that a scene opens as it is
  // built comes in after the scene has been shown.
  void show_overlay(std::string_view name, OverlayOptions options = {});
  // Hides and destroys the overlay at once: hide(Will), hide(Did), destroy. Asked again from
  // those steps it does nothing; a go_to from them runs once the overlay is gone.
  void hide_overlay();
  // Discards every hidden scene: destroy (if it has a view) and delete the Scene object.
  void remove_hidden();

  std::string current_name() const;  // "" before the first go_to
  std::optional<std::string> overlay_name() const;
  Scene* current() const;
  Scene* overlay() const;
  Scene* find(std::string_view name) const;  // a live Scene object, shown or hidden
  std::vector<std::string> hidden_names() const;
  // The scene in charge, owner of what is scheduled without an owner: the scene whose step is
  // running, else the open overlay, else the current scene; before any, Guard::forever().
  Guard scope() const;

  struct Impl;

 private:
  void finish_change();  // ends a change; runs the changes asked for during it
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
