#include "engine/time/timers.hpp"

#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

int64_t to_us(double ms) {
  return std::llround(ms * 1000.0);
}

}  // namespace

struct Timers::Impl {
  struct Entry {
    TimerId id;
    std::function<void()> fn;
    Guard owner;
    int64_t interval_us;  // 0: once
    int remaining;        // repeats left; 0: without end
  };
  using Key = std::pair<int64_t, uint64_t>;  // due time, order of scheduling
  std::map<Key, Entry> queue;
  std::unordered_map<TimerId, Key> keys;
  TimerId next_id = 1;
  uint64_t next_seq = 0;
  TimerId firing = 0;
  bool firing_cancelled = false;

  TimerId add(int64_t due, std::function<void()> fn, Guard owner, int64_t interval, int times) {
    TimerId id = next_id++;
    Key key{due, next_seq++};
    queue.emplace(key, Entry{id, std::move(fn), resolve_owner(std::move(owner)), interval, times});
    keys.emplace(id, key);
    return id;
  }
};

Timers::Timers() : impl_(std::make_unique<Impl>()) {}
Timers::~Timers() = default;

TimerId Timers::after(double ms, std::function<void()> fn, Guard owner) {
  // Scheduled from inside a timer, "now" means the next microsecond: a callback that keeps
  // rescheduling itself with no delay must not pin fire_due.
  const int64_t least = impl_->firing != 0 ? 1 : 0;
  int64_t delay = std::max<int64_t>(least, to_us(ms));
  return impl_->add(now_us_ + delay, std::move(fn), std::move(owner), 0, 1);
}

TimerId Timers::every(double ms, std::function<void()> fn, Guard owner, int times) {
  // A repeating timer advances by at least a microsecond, so it cannot pin the loop.
  int64_t interval = std::max<int64_t>(1, to_us(ms));
  return impl_->add(now_us_ + interval, std::move(fn), std::move(owner), interval,
                    std::max(0, times));
}

void Timers::cancel(TimerId id) {
  if (id == impl_->firing) impl_->firing_cancelled = true;
  auto it = impl_->keys.find(id);
  if (it == impl_->keys.end()) return;
  impl_->queue.erase(it->second);
  impl_->keys.erase(it);
}

bool Timers::pending(TimerId id) const {
  auto it = impl_->keys.find(id);
  if (it == impl_->keys.end()) return false;
  return impl_->queue.at(it->second).owner.alive();
}

std::optional<int64_t> Timers::next_due_us() const {
  if (impl_->queue.empty()) return std::nullopt;
  return impl_->queue.begin()->first.first;
}

size_t Timers::fire_due(int64_t now_us) {
  Impl& d = *impl_;
  size_t fired = 0;
  while (!d.queue.empty() && d.queue.begin()->first.first <= now_us) {
    auto node = d.queue.extract(d.queue.begin());
    Impl::Entry& e = node.mapped();
    d.keys.erase(e.id);
    if (!e.owner.alive()) continue;
    now_us_ = node.key().first;
    bool last = e.interval_us == 0 || e.remaining == 1;
    d.firing = e.id;
    d.firing_cancelled = false;
    ++fired;
    if (last) {
      // Moved out first: the callback may schedule or cancel freely.
      auto fn = std::move(e.fn);
      fn();
    } else {
      e.fn();
    }
    d.firing = 0;
    if (last || d.firing_cancelled || !e.owner.alive()) continue;
    if (e.remaining > 1) --e.remaining;
    node.key() = {node.key().first + e.interval_us, d.next_seq++};
    d.keys.emplace(e.id, node.key());
    d.queue.insert(std::move(node));
  }
  now_us_ = now_us;
  return fired;
}

size_t Timers::size() const {
  return impl_->queue.size();
}

}  // namespace engine
