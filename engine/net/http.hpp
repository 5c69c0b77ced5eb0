#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/lifetime.hpp"

namespace engine {

struct HttpResponse {
  bool error = false;  // no response could be obtained (network, TLS, time-out, too big)
  long status = 0;     // the HTTP status when a response arrived
  std::string body;
  std::string error_message;  // for the developer when error is set
  // When the body's last byte came in (before the worker task saw it); for a failure or an
  // empty body, when the worker saw the request end.
  std::chrono::steady_clock::time_point finished_at{};
  // What the request's worker task made of the response (WorkerTask::whole); null without
  // one, or when the request failed.
  std::shared_ptr<void> prepared;
};

// The largest body taken as an answer by default.
inline constexpr size_t kMaxBodyBytes = 32u << 20;

struct HttpSettings {
  std::string ca_file;       // extra trust (tests); empty: the system's store only
  long idle_timeout_s = 60;  // give up when nothing arrives for this long
  // Give up when the whole request takes longer, however steadily bytes trickle in: room for a
  // slow phone network to fetch the largest answer, not for a server that never finishes.
  long total_timeout_s = 120;
  long max_redirects = 5;                 // followed only to https
  size_t max_body_bytes = kMaxBodyBytes;  // a larger body is a failure
  // Room left free in a body's string past its end, so that a parser that reads beyond the
  // last byte (simdjson reads up to 64) can take the body where it lies instead of a copy.
  size_t body_spare_bytes = 64;
  // Requests wait (and libcurl is not even loaded) until open() is called.
  bool held = false;
  // Called each time a completion is queued, on the thread that queued it (mostly the
  // worker): an event loop asleep in a wait of its own is woken by it.
  std::function<void()> on_ready;
};

// HTTPS GET on one worker thread (libcurl multi, loaded by the worker as it starts); TLS is
// always verified. Completions are queued and delivered on the main thread by
// deliver_completions(), which the event loop calls every turn. A completion whose owner is
// gone is dropped; without an owner it belongs to the scene in charge when the request is made
// (see resolve_owner).
class HttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;
  // Work on an answer done on the worker thread as it arrives, so that the main thread is not
  // held up (writing it to a file, decoding it). A task is handed over whole with its request
  // (get() takes the only pointer to it) and lives on the worker from then on: what it works
  // with is its own members, and it is given the body and nothing else, never a way to its
  // owner or to the main thread's state. It is dropped, with what it holds, before its
  // completion is queued, or as soon as its owner is gone.
  class WorkerTask {
   public:
    virtual ~WorkerTask() = default;
    // Each time more of a successful (2xx) body has arrived: all of it so far (which may lie
    // elsewhere from one call to the next), and the length the response announced (0 when it
    // announced none; it may lie). The body is gathered all the same.
    virtual void arrived(std::string_view so_far, size_t announced) {
      (void)so_far;
      (void)announced;
    }
    // Once the response has arrived whole (never for a transfer that failed), while the
    // request's owner lasts: what it returns reaches the completion as `prepared`.
    virtual std::shared_ptr<void> whole(const HttpResponse& response) = 0;
  };
  explicit HttpClient(HttpSettings settings = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts the worker of a client made `held`; nothing otherwise.
  void open();

  void get(std::string url, Completion completion, Guard owner = {},
           std::unique_ptr<WorkerTask> task = {});
  // Says that an owner has gone: its transfers stop now, rather than at the worker's next look
  // (within a second). A transfer whose owner is gone receives nothing more either way.
  void owner_gone();
  // Runs the completions of finished requests; returns how many ran.
  size_t deliver_completions();
  // Requests issued whose completion has not been delivered yet.
  size_t in_flight() const;
  // Blocks until a completion is ready to deliver or the time is up.
  bool wait_for_completion(std::chrono::milliseconds max);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Percent-encodes a query value (everything but unreserved characters).
std::string url_encode(std::string_view value);

}  // namespace engine
