#include "engine/scene/scene.hpp"

#include <cassert>
#include <charconv>
#include <deque>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/runtime.hpp"

namespace engine {

SceneParams& SceneParams::set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
  return *this;
}

SceneParams& SceneParams::set(std::string key, long long value) {
  values_[std::move(key)] = std::to_string(value);
  return *this;
}

std::optional<std::string> SceneParams::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::optional<long long> SceneParams::get_int(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  const std::string& s = it->second;
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

Group& Scene::view() const {
  assert(view_ && "a scene's view exists only from create to destroy");
  return *view_;
}

namespace {

// A discarded scene waits for the end of the turn with the removed nodes: one of its own
// handlers may be what discarded it.
class DiscardedScene : public Node {
 public:
  explicit DiscardedScene(std::unique_ptr<Scene> scene) : scene_(std::move(scene)) {}
  std::string_view type_name() const override { return "scene"; }

 private:
  std::unique_ptr<Scene> scene_;
};

}  // namespace

struct SceneManager::Impl {
  struct Entry {
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Group> parked;  // the view of a hidden scene that was not recycled
  };

  Group& scene_layer;
  Group& overlay_layer;
  Tweens* tweens;
  bool recycle = true;
  std::map<std::string, Factory, std::less<>> factories;
  std::map<std::string, Entry, std::less<>> scenes;
  std::string current;
  std::string incoming;  // the scene a go_to is bringing in, shown from its create on
  std::unique_ptr<Scene> overlay;
  bool overlay_leaving = false;  // the overlay's hide and destroy steps are running
  int busy = 0;
  // Changes asked for while another runs (from a scene's step), in the order asked.
  std::deque<std::function<void()>> pending;
  // The scenes whose steps are running, innermost last: what they schedule is theirs.
  std::vector<Scene*> stepping;

  template <class Step>
  void run_step(Scene& scene, Step&& step) {
    stepping.push_back(&scene);
    step();
    stepping.pop_back();
  }

  Impl(Group& s, Group& o, Tweens* t) : scene_layer(s), overlay_layer(o), tweens(t) {}

  bool is_shown(std::string_view name) const { return name == current || name == incoming; }

  Entry* entry(std::string_view name) {
    auto it = scenes.find(name);
    return it == scenes.end() ? nullptr : &it->second;
  }

  static void discard(std::unique_ptr<Scene> scene) {
    if (scene) destroy_at_end_of_turn(std::make_unique<DiscardedScene>(std::move(scene)));
  }

  // Runs the destroy step and ends the view and everything tied to the visit. The parked view
  // is taken over before the step runs: the step may discard the scene's entry (and with it
  // `parked`), and a scene already in its destroy step is not destroyed again.
  void destroy_view(Scene& scene, std::unique_ptr<Group>& parked) {
    if (!scene.view_ || scene.destroying_) return;
    std::unique_ptr<Group> holder = std::move(parked);
    Group* view = scene.view_;
    scene.destroying_ = true;
    run_step(scene, [&] { scene.destroy(); });
    scene.destroying_ = false;
    scene.life_.end();
    if (holder) {
      destroy_at_end_of_turn(std::move(holder));
    } else {
      view->remove_from_parent();
    }
    scene.view_ = nullptr;
  }

  void build_view(Scene& scene, const SceneParams& params, std::unique_ptr<Group>& holder) {
    // What the constructor scheduled belongs to the first visit.
    if (scene.life_.ended()) scene.life_.renew();
    holder = std::make_unique<Group>();
    scene.view_ = holder.get();
    run_step(scene, [&] { scene.create(params); });
  }
};

SceneManager::SceneManager(Group& scene_layer, Group& overlay_layer, Tweens* tweens)
    : impl_(std::make_unique<Impl>(scene_layer, overlay_layer, tweens)) {}

SceneManager::~SceneManager() {
  // The loop is over: no scene step runs any more, the views simply go.
  auto drop = [](Group& layer, Scene* scene) {
    if (!scene || !scene->view_) return;
    scene->life_.end();
    layer.detach(*scene->view_);
    scene->view_ = nullptr;
  };
  drop(impl_->overlay_layer, impl_->overlay.get());
  drop(impl_->scene_layer, current());
  for (auto& [name, e] : impl_->scenes) e.scene->life_.end();
}

void SceneManager::register_scene(std::string name, Factory factory) {
  impl_->factories[std::move(name)] = std::move(factory);
}

bool SceneManager::is_registered(std::string_view name) const {
  return impl_->factories.find(name) != impl_->factories.end();
}

void SceneManager::set_recycle_on_change(bool recycle) {
  impl_->recycle = recycle;
}

void SceneManager::set_tweens(Tweens* tweens) {
  impl_->tweens = tweens;
}

void SceneManager::go_to(std::string_view name, SceneParams params) {
  Impl& d = *impl_;
  if (d.busy > 0) {
    d.pending.push_back([this, next = std::string(name), params = std::move(params)]() mutable {
      go_to(next, std::move(params));
    });
    return;
  }
  if (name == d.current) return;
  auto factory = d.factories.find(name);
  if (factory == d.factories.end()) {
    log("Scene manager: no scene named \"" + std::string(name) + "\"");
    return;
  }

  // Made before anything changes, so a scene that cannot be made leaves the old one shown.
  // From here on it counts as shown: discarding the hidden scenes spares it.
  d.incoming = std::string(name);
  if (!d.entry(name)) {
    std::unique_ptr<Scene> made = factory->second();
    if (!made) {
      d.incoming.clear();
      log("Scene manager: the scene \"" + std::string(name) + "\" could not be made");
      return;
    }
    made->name_ = std::string(name);
    d.scenes.emplace(std::string(name), Impl::Entry{std::move(made), nullptr});
  }

  ++d.busy;
  hide_overlay();
  std::string old_name = d.current;
  if (Scene* old = current()) d.run_step(*old, [&] { old->hide(Phase::Will); });

  // Looked up again after each step that runs scene code.
  if (Impl::Entry* next = d.entry(name)) {
    Scene& scene = *next->scene;
    if (!scene.has_view()) d.build_view(scene, params, next->parked);
    d.run_step(scene, [&] { scene.show(Phase::Will); });

    // The swap: the old view leaves the stage, the new one takes its place.
    if (Impl::Entry* old = d.entry(old_name); old && old->scene->view_ && !old->parked) {
      old->parked.reset(static_cast<Group*>(d.scene_layer.detach(*old->scene->view_).release()));
    }
    if (Impl::Entry* now = d.entry(name); now && now->parked)
      d.scene_layer.add(std::move(now->parked));
    d.current = std::string(name);
    d.incoming.clear();

    if (Impl::Entry* old = d.entry(old_name)) {
      Scene& leaving = *old->scene;
      d.run_step(leaving, [&] { leaving.hide(Phase::Did); });
      // Looked up again: the hide step may have discarded it.
      if (Impl::Entry* still = d.entry(old_name); still && d.recycle) {
        d.destroy_view(*still->scene, still->parked);
      }
    }
    if (Scene* now = current()) d.run_step(*now, [&] { now->show(Phase::Did); });
  }
  d.incoming.clear();
  finish_change();
}

void SceneManager::finish_change() {
  Impl& d = *impl_;
  if (--d.busy > 0) return;
  // Each runs as a change of its own, which takes on the rest of the queue when it ends.
  while (d.busy == 0 && !d.pending.empty()) {
    std::function<void()> next = std::move(d.pending.front());
    d.pending.pop_front();
    next();
  }
}

void SceneManager::show_overlay(std::string_view name, OverlayOptions options) {
  Impl& d = *impl_;
  if (d.busy > 0) {
    d.pending.push_back([this, next = std::string(name), options = std::move(options)]() mutable {
      show_overlay(next, std::move(options));
    });
    return;
  }
  auto factory = d.factories.find(name);
  if (factory == d.factories.end()) {
    log("Scene manager: no overlay named \"" + std::string(name) + "\"");
    return;
  }
  hide_overlay();
  std::unique_ptr<Scene> made = factory->second();
  if (!made) {
    log("Scene manager: the overlay \"" + std::string(name) + "\" could not be made");
    return;
  }
  ++d.busy;
  made->name_ = std::string(name);
  Scene& scene = *made;
  d.overlay = std::move(made);

  std::unique_ptr<Group> view;
  d.build_view(scene, options.params, view);
  if (d.overlay.get() != &scene) {  // its create closed or replaced it
    finish_change();
    return;
  }
  view->modal = options.modal;
  float shown_alpha = view->alpha;
  Tweens* tweens = d.tweens;
  bool fade = options.fade_ms > 0 && tweens;
  if (fade) view->alpha = 0;
  Group& v = static_cast<Group&>(d.overlay_layer.add(std::move(view)));
  d.run_step(scene, [&] { scene.show(Phase::Will); });
  if (fade && scene.view_ == &v) {
    TweenOptions fade;
    fade.alpha = shown_alpha;
    fade.ms = options.fade_ms;
    // The tween dies with the view, so this never runs for a hidden overlay.
    fade.on_complete = [&d, &scene] { d.run_step(scene, [&] { scene.show(Phase::Did); }); };
    tweens->to(v, std::move(fade));
  } else if (scene.view_ == &v) {
    d.run_step(scene, [&] { scene.show(Phase::Did); });
  }
  finish_change();
}

void SceneManager::hide_overlay() {
  Impl& d = *impl_;
  // Asked again from its own steps, the overlay is already on its way out.
  if (!d.overlay || d.overlay_leaving) return;
  ++d.busy;
  d.overlay_leaving = true;
  Scene& scene = *d.overlay;
  d.run_step(scene, [&] {
    scene.hide(Phase::Will);
    scene.hide(Phase::Did);
  });
  std::unique_ptr<Group> none;
  d.destroy_view(scene, none);
  d.overlay_leaving = false;
  // A step above may already have replaced it.
  if (d.overlay.get() == &scene) Impl::discard(std::move(d.overlay));
  finish_change();
}

void SceneManager::remove_hidden() {
  Impl& d = *impl_;
  // By name, one at a time: a destroy step may itself change the set of scenes.
  for (const std::string& name : hidden_names()) {
    auto it = d.scenes.find(name);
    if (it == d.scenes.end() || d.is_shown(name)) continue;
    std::unique_ptr<Scene> scene = std::move(it->second.scene);
    std::unique_ptr<Group> parked = std::move(it->second.parked);
    d.scenes.erase(it);
    d.destroy_view(*scene, parked);
    scene->life_.end();
    Impl::discard(std::move(scene));
  }
}

std::string SceneManager::current_name() const {
  return impl_->current;
}

std::optional<std::string> SceneManager::overlay_name() const {
  if (!impl_->overlay) return std::nullopt;
  return impl_->overlay->name();
}

Scene* SceneManager::current() const {
  auto it = impl_->scenes.find(impl_->current);
  return it == impl_->scenes.end() ? nullptr : it->second.scene.get();
}

Scene* SceneManager::overlay() const {
  return impl_->overlay.get();
}

Scene* SceneManager::find(std::string_view name) const {
  if (auto it = impl_->scenes.find(name); it != impl_->scenes.end()) return it->second.scene.get();
  if (impl_->overlay && impl_->overlay->name() == name) return impl_->overlay.get();
  return nullptr;
}

Guard SceneManager::scope() const {
  const Impl& d = *impl_;
  if (!d.stepping.empty()) return Guard(d.stepping.back()->life());
  if (d.overlay && d.overlay->has_view()) return Guard(d.overlay->life());
  if (Scene* scene = current()) return Guard(scene->life());
  return Guard::forever();
}

std::vector<std::string> SceneManager::hidden_names() const {
  std::vector<std::string> out;
  for (const auto& [name, e] : impl_->scenes) {
    if (!impl_->is_shown(name)) out.push_back(name);
  }
  return out;
}

}  // namespace engine
