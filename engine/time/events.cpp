/*
 * Keeps four lists of callbacks, one per kind of runtime event, and calls them when the loop
 * dispatches that event. Each listener carries an owner guard and a removed flag; both are tested
 * right before its call, so a listener whose owner has ended falls silent without being removed by
 * hand. Callbacks may add, remove or dispatch freely, because entries are only erased once no
 * dispatch is running.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/time/timers.hpp"

namespace engine {

struct Events::Impl {
  struct Listener {
    ListenerId id;
    Guard owner;
    bool removed = false;
    std::function<void(double)> frame;
    std::function<void(const KeyEvent&)> key;
    std::function<void()> plain;  // shake or exit
  };
  // One list per kind; pointers stay put while a listener adds others during a dispatch.
  using List = std::vector<std::unique_ptr<Listener>>;
  List frame, key, shake, exit;
  ListenerId next_id = 1;
  int depth = 0;

  ListenerId add(List& list, std::unique_ptr<Listener> l) {
    l->id = next_id++;
    ListenerId id = l->id;
    list.push_back(std::move(l));
    return id;
  }
  // Erasing during a dispatch would shift the slots the loop is indexing and could destroy the
  // callback that is running, so inside one the flag alone silences a listener. The outermost
  // dispatch sweeps when it ends.
  void sweep() {
    if (depth > 0) return;
    // All four lists are swept whichever kind was dispatched, so entries with dead owners also
    // leave a list whose event seldom fires.
    for (List* list : {&frame, &key, &shake, &exit}) {
      std::erase_if(*list, [](const std::unique_ptr<Listener>& l) {
        return l->removed || !l->owner.alive();
      });
    }
  }
  // Calls every listener present when the dispatch began that is still wanted.
  template <class Call>
  void dispatch(List& list, Call call) {
    ++depth;
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
      // Refers to the heap object, not the slot: a callback that adds a listener may make the
      // vector reallocate.
      Listener& l = *list[i];
      if (!l.removed && l.owner.alive()) call(l);
    }
    --depth;
    sweep();
  }
};

Events::Events() : impl_(std::make_unique<Impl>()) {}
Events::~Events() = default;

ListenerId Events::on_frame(std::function<void(double dt_ms)> fn, Guard owner) {
  auto l = std::make_unique<Impl::Listener>();
  l->owner = resolve_owner(std::move(owner));
  l->frame = std::move(fn);
  return impl_->add(impl_->frame, std::move(l));
}

ListenerId Events::on_key(std::function<void(const KeyEvent&)> fn, Guard owner) {
  auto l = std::make_unique<Impl::Listener>();
  l->owner = resolve_owner(std::move(owner));
  l->key = std::move(fn);
  return impl_->add(impl_->key, std::move(l));
}

ListenerId Events::on_shake(std::function<void()> fn, Guard owner) {
  auto l = std::make_unique<Impl::Listener>();
  l->owner = resolve_owner(std::move(owner));
  l->plain = std::move(fn);
  return impl_->add(impl_->shake, std::move(l));
}

ListenerId Events::on_exit(std::function<void()> fn, Guard owner) {
  auto l = std::make_unique<Impl::Listener>();
  l->owner = resolve_owner(std::move(owner));
  l->plain = std::move(fn);
  return impl_->add(impl_->exit, std::move(l));
}

void Events::remove(ListenerId id) {
  // Ids come from one counter shared by the four lists, so an id matches at most one listener and
  // the kind need not be given. An unknown id changes nothing.
  for (auto* list : {&impl_->frame, &impl_->key, &impl_->shake, &impl_->exit}) {
    for (auto& l : *list) {
      if (l->id == id) l->removed = true;
    }
  }
  impl_->sweep();
}

void Events::dispatch_frame(double dt_ms) {
  impl_->dispatch(impl_->frame, [dt_ms](Impl::Listener& l) { l.frame(dt_ms); });
}

void Events::dispatch_key(const KeyEvent& ev) {
  impl_->dispatch(impl_->key, [&ev](Impl::Listener& l) { l.key(ev); });
}

void Events::dispatch_shake() {
  impl_->dispatch(impl_->shake, [](Impl::Listener& l) { l.plain(); });
}

void Events::dispatch_exit() {
  impl_->dispatch(impl_->exit, [](Impl::Listener& l) { l.plain(); });
}

// Entries can outlast their owner until the next sweep, so this counts the live ones rather than
// taking the list's size.
size_t Events::frame_listener_count() const {
  return static_cast<size_t>(
      std::count_if(impl_->frame.begin(), impl_->frame.end(),
                    [](const auto& l) { return !l->removed && l->owner.alive(); }));
}

}  // namespace engine
