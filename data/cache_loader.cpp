#include "data/cache_loader.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

#include "data/cache.hpp"
#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/core/threads.hpp"

namespace data {
namespace {

// The feeds of a kind in the order their caches are seeded and read: the results by file name,
// the others by code.
std::vector<FeedOf> in_load_order(FeedKind kind) {
  std::vector<FeedOf> order = feeds(kind);
  if (kind == FeedKind::results) {
    std::stable_sort(order.begin(), order.end(), [](const FeedOf& a, const FeedOf& b) {
      return a.feed().cache < b.feed().cache;
    });
  }
  return order;
}

void seed_all(const engine::Folders& folders, const std::vector<FeedOf>& order) {
  // seed_file logs what goes wrong; loading goes on either way.
  for (const FeedOf& f : order) (void)seed_file(folders, f.feed().cache);
}

template <class List, class Load>
void load_into(const engine::Folders& folders, std::string_view cache, List& store, Load load) {
  if (auto list = load(folders, cache))
    store = std::move(*list);
  else
    engine::log(std::string(cache) + ": no readable copy, the store stays empty");
}

// The results caches hold every draw: megabytes each with years of them. When there is that
// much to read, three helper threads read and decode them beside this one, each thread taking
// the next file, largest first, so that the longest starts at once (one file at a time each,
// so that memory stays near four files' worth; a helper's decoder is freed as it ends). What
// becomes of a file that did not decode is then settled here, in the caches' order, as one
// thread would have.
constexpr uintmax_t kShareFromBytes = 1 << 20;
constexpr size_t kResultsHelpers = 3;

void load_results_caches(const engine::Folders& folders, Stores& stores,
                         const std::vector<FeedOf>& order) {
  const size_t count = order.size();
  std::vector<uintmax_t> sizes(count);
  uintmax_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    std::error_code error;
    const uintmax_t size =
        std::filesystem::file_size(folders.documents / order[i].feed().cache, error);
    sizes[i] = error ? 0 : size;
    total += sizes[i];
  }
  std::vector<size_t> largest_first(count);
  std::iota(largest_first.begin(), largest_first.end(), size_t{0});
  std::stable_sort(largest_first.begin(), largest_first.end(),
                   [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });

  std::vector<CacheRead<DrawList>> reads(count);
  std::atomic<size_t> next{0};
  std::mutex failure_mutex;
  std::exception_ptr failure;  // the first thing thrown on any thread, thrown here afterwards
  auto read_next = [&] {
    try {
      for (size_t n; (n = next++) < count;) {
        const size_t i = largest_first[n];
        reads[i] = read_draw_cache(folders, order[i].feed().cache);
      }
    } catch (...) {
      std::lock_guard lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
  };
  const size_t helpers = total < kShareFromBytes ? 0 : kResultsHelpers;
  std::vector<std::thread> threads;
  for (size_t h = 0; h < helpers; ++h) {
    try {
      threads.push_back(engine::start_beside(read_next));
    } catch (const std::system_error&) {
      break;  // without another thread to be had, those started read the rest
    }
  }
  read_next();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
  for (size_t i = 0; i < count; ++i) {
    load_into(folders, order[i].feed().cache, stores.results(*order[i].game),
              [&](const engine::Folders& f, std::string_view name) {
                return settle_draw_cache(f, name, std::move(reads[i]));
              });
  }
}

}  // namespace

void load_caches(const engine::Folders& folders, Stores& stores) {
  std::vector<FeedOf> results = in_load_order(FeedKind::results);
  seed_all(folders, results);
  std::erase_if(results, [](const FeedOf& f) { return !f.feed().loaded; });
  load_results_caches(folders, stores, results);
  const std::vector<FeedOf> prizes = in_load_order(FeedKind::prizes);
  seed_all(folders, prizes);
  for (const FeedOf& f : prizes) {
    if (f.feed().loaded)
      load_into(folders, f.feed().cache, stores.prizes(*f.game), load_prize_cache);
  }
  const std::vector<FeedOf> hot = in_load_order(FeedKind::hot);
  seed_all(folders, hot);
  for (const FeedOf& f : hot) {
    if (f.feed().loaded) load_into(folders, f.feed().cache, stores.hot(*f.game), load_hot_cache);
  }
  // The decoder's buffers, sized for the largest cache, go now rather than stay for the whole
  // run; a later decode on this thread takes what it needs anew.
  release_decoder_memory();
}

}  // namespace data
