#include "data/feed_client.hpp"

#include <algorithm>
#include <cassert>
#include <optional>
#include <utility>

#include "data/catalogue.hpp"
#include "engine/core/log.hpp"
#include "engine/files/files.hpp"

namespace data {

FeedClient::FeedClient(engine::HttpClient& http, Stores& stores, std::filesystem::path documents,
                       std::string base_url)
    : http_(http), stores_(stores), documents_(std::move(documents)), base_(std::move(base_url)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

FeedClient::~FeedClient() {
  // Its transfers stop now: nothing of them is wanted any more.
  life_.end();
  http_.owner_gone();
}

std::string FeedClient::prize_path(const GameEntry& game, std::string_view draw_no) {
  return request_path(game, FeedKind::prizes) + "&draw_no=" + engine::url_encode(draw_no);
}

void FeedClient::init_data() {
  // By code, the games asked for last after the others; each game's results, then its hot
  // numbers (the kinds fetched at start-up, in their order).
  std::vector<const GameEntry*> order;
  for (const GameEntry& game : games()) order.push_back(&game);
  std::stable_partition(order.begin(), order.end(),
                        [](const GameEntry* game) { return !game->requested_last; });
  for (const GameEntry* game : order) {
    for (FeedKind kind : kFeedKinds) {
      if (fetched_at_start(kind) && game->feed(kind).exists())
        request(*game, kind, request_path(*game, kind));
    }
  }
}

bool FeedClient::fetch_prizes(int draw_type, std::string_view draw_no) {
  const GameEntry* entry = game(draw_type);
  if (!entry || !entry->has_prizes()) return false;
  request(*entry, FeedKind::prizes, prize_path(*entry, draw_no));
  return true;
}

namespace {

// An answer as the HTTP worker leaves it: decoded and validated, and when it is good, already
// in its cache file.
template <class List>
struct SavedAnswer {
  std::optional<List> list;
  std::optional<engine::FileResult> written;
};

// Prizes and hot numbers come a few kilobytes at a time: decoded once they are whole.
template <class List, std::optional<List> (*decode)(const std::string&)>
struct WholeAnswer {
  void more(std::string_view, size_t) {}
  std::optional<List> finish(const std::string& body) { return decode(body); }
};

// Decoding a megabyte of draws and writing it to disk are no work for the main thread: the
// worker does both, as the answer arrives. Its bytes go to a temporary file as they come, and
// the records that have come whole are decoded (`Reader`: more() as it grows, finish() once it
// is whole). Once the last byte is in, what is left is the last records, and the tail of the
// file to flush; the file is put in place only for an answer that decodes. The completion only
// puts the list in its store. What the task holds is its cache's path, its reader and its
// file: dropped with the task, a transfer cut off halfway leaves no file behind.
template <class List, class Reader>
class SaveOnWorker : public engine::HttpClient::WorkerTask {
 public:
  explicit SaveOnWorker(std::filesystem::path cache) : cache_(std::move(cache)) {}

  void arrived(std::string_view so_far, size_t announced) override {
    if (!file_) file_.emplace(engine::FileReplacement::begin(cache_));
    file_->append(so_far.substr(file_->size()));
    reader_.more(so_far, announced);
  }

  std::shared_ptr<void> whole(const engine::HttpResponse& r) override {
    auto answer = std::make_shared<SavedAnswer<List>>();
    // Whatever the status: the body's checks, not the status, decide what is an answer. A
    // body with another status than 2xx was not seen as it arrived, and is read whole here.
    // The body where it lies: the HTTP client leaves room past its end for the decoders.
    answer->list = reader_.finish(r.body);
    if (!answer->list) return answer;
    // Written again from the body when not all of it could be written as it came (or none
    // came).
    if (!file_ || file_->size() != r.body.size())
      file_.emplace(engine::FileReplacement::write(cache_, r.body));
    answer->written = file_->commit();
    return answer;
  }

 private:
  std::filesystem::path cache_;
  Reader reader_;
  std::optional<engine::FileReplacement> file_;
};

}  // namespace

void FeedClient::request(const GameEntry& game, FeedKind kind, std::string path) {
  if (observer_) observer_(path);
  std::string url = base_ + path;
  const std::filesystem::path cache = documents_ / game.feed(kind).cache;
  std::unique_ptr<engine::HttpClient::WorkerTask> task;
  switch (kind) {
    case FeedKind::results:
      task = std::make_unique<SaveOnWorker<DrawList, IncomingDraws>>(cache);
      break;
    case FeedKind::prizes:
      task =
          std::make_unique<SaveOnWorker<PrizeList, WholeAnswer<PrizeList, decode_prizes_in_place>>>(
              cache);
      break;
    case FeedKind::hot:
      task = std::make_unique<
          SaveOnWorker<HotList, WholeAnswer<HotList, decode_hot_numbers_in_place>>>(cache);
      break;
  }
  // The completion names the game by its code: a catalogue entry is not held past the call.
  http_.get(
      std::move(url),
      [this, kind, draw_type = game.draw_type, path = std::move(path)](
          const engine::HttpResponse& response) { complete(kind, draw_type, path, response); },
      engine::Guard(life_), std::move(task));
}

namespace {

// Puts an answer the worker has decoded (and saved) in its store: the number of records it
// took, or nothing for an answer refused.
template <class List>
std::optional<size_t> apply(List& store, const std::filesystem::path& cache,
                            const engine::HttpResponse& response) {
  auto* answer = static_cast<SavedAnswer<List>*>(response.prepared.get());
  // The worker task runs for every answer whose completion is delivered.
  assert(answer);
  if (!answer || !answer->list) return std::nullopt;
  store = std::move(*answer->list);
  // A cache that cannot be written keeps its old content; the store is replaced all the same.
  if (!*answer->written)
    engine::log("cannot write " + cache.filename().string() + ": " + answer->written->reason());
  return store.size();
}

}  // namespace

void FeedClient::complete(FeedKind kind, int draw_type, const std::string& path,
                          const engine::HttpResponse& response) {
  if (answer_observer_) answer_observer_(path, response);
  auto fail = [&](const std::string& why) {
    engine::log("Network error!");
    engine::log(why + ": " + path);
  };
  if (response.error) {
    return fail(response.error_message.empty() ? std::string("no answer")
                                               : "no answer (" + response.error_message + ")");
  }
  // The status alone makes no answer bad: an error page fails the body's checks below, and a
  // valid array is taken whatever status came with it.
  const bool successful = response.status >= 200 && response.status <= 299;
  const std::string status = "HTTP status " + std::to_string(response.status);

  const GameEntry& entry = *game(draw_type);
  const Feed& feed = entry.feed(kind);
  const std::filesystem::path cache = documents_ / feed.cache;
  std::optional<size_t> count;
  switch (kind) {
    case FeedKind::results:
      count = apply(stores_.results(entry), cache, response);
      break;
    case FeedKind::prizes:
      count = apply(stores_.prizes(entry), cache, response);
      break;
    case FeedKind::hot:
      count = apply(stores_.hot(entry), cache, response);
      break;
  }
  if (!count) {
    return fail("answer is not a non-empty JSON array of records with something to show" +
                (successful ? std::string() : " (" + status + ")"));
  }
  if (!successful) engine::log(status + ", its answer taken: " + path);
  // The count says what the store took, also when its cache could not be written (which the
  // line before it says).
  if (!feed.log_name.empty())
    engine::log(std::string(feed.log_name) + ":" + std::to_string(*count));
}

}  // namespace data
