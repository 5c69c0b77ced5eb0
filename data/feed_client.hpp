#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "data/catalogue.hpp"
#include "data/stores.hpp"
#include "engine/core/lifetime.hpp"
#include "engine/net/http.hpp"

namespace data {

// The results server's client. Each answer that decodes replaces its store whole and its cache
// file (atomically, with the answer's bytes); anything else is a failure that logs
// "Network error!" and leaves store and cache as they were. Answers are decoded and their
// cache files written on the HTTP worker; the main thread only puts the list in its store.
class FeedClient {
 public:
  FeedClient(engine::HttpClient& http, Stores& stores, std::filesystem::path documents,
             std::string base_url);
  // Its requests' transfers stop at once, their temporary files removed.
  ~FeedClient();
  FeedClient(const FeedClient&) = delete;
  FeedClient& operator=(const FeedClient&) = delete;

  // The results and hot-number requests of every game of the catalogue, all in flight at once:
  // game by game in code order, those requested last after the others, each game's results
  // before its hot numbers (results 1, hot 1, results 3, hot 3, 4, 5 and 6 likewise,
  // results 7, results 2, hot 2).
  void init_data();
  // The prize divisions of one draw of a game with prizes (codes 1 to 6); false for others.
  // The draw number is sent as delivered by the results feed, percent-encoded.
  bool fetch_prizes(int draw_type, std::string_view draw_no);

  // A prize request's path and query, as sent (the others' are data::request_path's).
  static std::string prize_path(const GameEntry& game, std::string_view draw_no);

  const std::string& base_url() const { return base_; }

  // Called with each request path as it is issued (the order the server may not see, since
  // the requests run side by side).
  void set_request_observer(std::function<void(const std::string& path)> observer) {
    observer_ = std::move(observer);
  }
  // Called on the main thread with each answer delivered, before it is applied (its
  // finished_at says when its last byte came in).
  void set_answer_observer(
      std::function<void(const std::string& path, const engine::HttpResponse&)> observer) {
    answer_observer_ = std::move(observer);
  }

 private:
  void request(const GameEntry& game, FeedKind kind, std::string path);
  void complete(FeedKind kind, int draw_type, const std::string& path,
                const engine::HttpResponse& response);

  engine::HttpClient& http_;
  Stores& stores_;
  std::filesystem::path documents_;
  std::string base_;
  std::function<void(const std::string&)> observer_;
  std::function<void(const std::string&, const engine::HttpResponse&)> answer_observer_;
  engine::Lifetime life_;  // its requests' owner: none runs on once this client is gone
};

}  // namespace data
