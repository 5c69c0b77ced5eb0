#include "engine/net/http.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/curl_library.hpp"

namespace engine {
namespace {

// The system's trust store, kept beside an extra CA file so a test CA adds trust
// instead of replacing it.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

}  // namespace

struct HttpClient::Impl {
  struct Request {
    std::string url;
    Completion completion;
    Guard owner;
    std::unique_ptr<WorkerTask> task;
    CURL* easy = nullptr;
    const CurlLibrary* curl = nullptr;
    std::string body;
    bool too_big = false;
    bool arrivals_wanted = false;  // the body is a success's, and the task sees it come
    size_t announced = 0;          // the body's length, when the response gave it
    std::chrono::steady_clock::time_point last_piece_at{};  // when the latest piece came in
    size_t max_body = 0;
    size_t spare = 0;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };
  struct Finished {
    HttpResponse response;
    Completion completion;
    Guard owner;
  };

  explicit Impl(HttpSettings s) : settings(std::move(s)) {
    if (!settings.held) open();
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake_worker();
    if (worker.joinable()) worker.join();
    for (auto& request : active) {
      curl->multi_remove_handle(multi, request->easy);
      curl->easy_cleanup(request->easy);
    }
    if (multi) curl->multi_cleanup(multi);
  }

  void open() {
    std::lock_guard lock(mutex);
    if (!worker.joinable()) worker = std::thread([this] { run(); });
  }

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<Request*>(user);
    // Abandoned: nobody wants the rest (0 makes curl stop with a write error).
    if (!request->owner.alive()) return 0;
    request->last_piece_at = std::chrono::steady_clock::now();
    const size_t bytes = size * count;
    if (request->body.size() + bytes > request->max_body) {
      request->too_big = true;
      return 0;  // makes curl stop with a write error
    }
    std::string& body = request->body;
    if (body.empty()) {
      curl_off_t length = -1;
      if (request->curl->easy_getinfo(request->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) ==
              CURLE_OK &&
          length > 0 && static_cast<size_t>(length) <= request->max_body)
        request->announced = static_cast<size_t>(length);
      long status = 0;
      request->curl->easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
      request->arrivals_wanted = request->task && status >= 200 && status <= 299;
    }
    // Room grows with the bytes that have come, never ahead of them by more than as much
    // again: an announced length may lie. It ends at the announced length and its spare bytes,
    // so that a body that keeps its word is not copied once more as it ends.
    const size_t needed = body.size() + bytes + request->spare;
    if (needed > body.capacity()) {
      size_t room = std::max(needed, 2 * body.capacity());
      if (request->announced + request->spare >= needed)
        room = std::min(room, request->announced + request->spare);
      body.reserve(room);
    }
    body.append(data, bytes);
    if (request->arrivals_wanted) request->task->arrived(request->body, request->announced);
    return bytes;
  }

  // Sets a transfer up; false (with `why`) when curl refuses a setting, so the request is
  // never run without its limits or with another protocol than HTTPS.
  bool configure(Request& r, std::string& why) {
    CURL* e = r.easy;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
      if (rc == CURLE_OK) rc = curl->easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, r.url.c_str());
    set(CURLOPT_WRITEFUNCTION, &Impl::on_data);
    set(CURLOPT_WRITEDATA, &r);
    set(CURLOPT_ERRORBUFFER, r.error_buffer);
    set(CURLOPT_PRIVATE, &r);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, settings.max_redirects);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) {
      set(CURLOPT_CAINFO, settings.ca_file.c_str());
      set(CURLOPT_CAPATH, kSystemCaPath);
    }
    set(CURLOPT_CONNECTTIMEOUT, settings.idle_timeout_s);
    set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    set(CURLOPT_LOW_SPEED_TIME, settings.idle_timeout_s);
    set(CURLOPT_TIMEOUT, settings.total_timeout_s);
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
    // Ending the client must not wait for a name lookup that may take seconds.
    set(CURLOPT_QUICK_EXIT, 1L);
    if (rc != CURLE_OK) why = curl->easy_strerror(rc);
    return rc == CURLE_OK;
  }

  // Starts a queued request; one that cannot be started is finished at once as a failure, so
  // that nothing waits for an answer that can never come.
  void start(std::unique_ptr<Request> request) {
    request->max_body = settings.max_body_bytes;
    request->spare = settings.body_spare_bytes;
    request->curl = curl;
    request->easy = multi ? curl->easy_init() : nullptr;
    std::string why = "cannot set up the transfer";
    if (!curl) why += ": " + unloaded;
    bool started = request->easy != nullptr;
    std::string refused;
    if (started && !configure(*request, refused)) {
      why += ": " + refused;
      started = false;
    }
    if (started) {
      const CURLMcode added = curl->multi_add_handle(multi, request->easy);
      if (added != CURLM_OK) {
        why += std::string(": ") + curl->multi_strerror(added);
        started = false;
      }
    }
    if (started) {
      active.push_back(std::move(request));
      return;
    }
    if (request->easy) curl->easy_cleanup(request->easy);
    Finished done;
    done.completion = std::move(request->completion);
    done.owner = request->owner;
    done.response.error = true;
    done.response.error_message = std::move(why);
    done.response.finished_at = std::chrono::steady_clock::now();
    post(std::move(done));
  }

  void post(Finished done) {
    {
      std::lock_guard lock(mutex);
      finished.push_back(std::move(done));
    }
    ready.notify_all();
    if (settings.on_ready) settings.on_ready();
  }

  // Worker thread: moves queued requests into the multi handle, runs transfers, and posts
  // each finished one to the completion queue.
  void run() {
    const CurlLibrary* library = curl_library(unloaded);
    CURLM* made = library ? library->multi_init() : nullptr;
    {
      std::lock_guard lock(mutex);
      curl = library;
      multi = made;
    }
    while (!stopping) {
      std::deque<std::unique_ptr<Request>> incoming;
      {
        std::lock_guard lock(mutex);
        incoming.swap(queued);
      }
      for (auto& request : incoming) start(std::move(request));
      if (multi == nullptr) {
        // Without a multi handle nothing can run: every request fails as it comes in.
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stopping || !queued.empty(); });
        continue;
      }
      int running = 0;
      curl->multi_perform(multi, &running);
      collect_finished();
      drop_abandoned();
      curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void collect_finished() {
    int left = 0;
    while (CURLMsg* message = curl->multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      auto it = active.begin();
      while (it != active.end() && (*it)->easy != easy) ++it;
      if (it == active.end()) continue;
      std::unique_ptr<Request> request = std::move(*it);
      active.erase(it);

      Finished done;
      done.completion = std::move(request->completion);
      done.owner = request->owner;
      done.response.finished_at = std::chrono::steady_clock::now();
      curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &done.response.status);
      if (request->too_big || result == CURLE_FILESIZE_EXCEEDED) {
        done.response.error = true;
        done.response.error_message =
            "response body larger than " + std::to_string(settings.max_body_bytes) + " bytes";
      } else if (result != CURLE_OK) {
        done.response.error = true;
        done.response.error_message =
            request->error_buffer[0] != '\0' ? request->error_buffer : curl->easy_strerror(result);
      } else {
        std::string& body = request->body;
        if (body.capacity() - body.size() < request->spare)
          body.reserve(body.size() + request->spare);
        done.response.body = std::move(body);
        if (!done.response.body.empty()) done.response.finished_at = request->last_piece_at;
      }
      curl->multi_remove_handle(multi, easy);
      curl->easy_cleanup(easy);
      // The owner's work on the answer, here rather than on the main thread; skipped when
      // nobody is left to take it.
      if (!done.response.error && request->task && done.owner.alive())
        done.response.prepared = request->task->whole(done.response);
      // The task goes before the completion is queued: what it held (a file half written
      // for a transfer that failed) is let go of by the time it runs.
      request.reset();
      post(std::move(done));
    }
  }

  // Transfers whose owner has gone stop at once, however slowly their server answers: their
  // tasks go (and a file half written with them), and their completions are queued, to be
  // dropped as they are delivered.
  void drop_abandoned() {
    for (auto it = active.begin(); it != active.end();) {
      if ((*it)->owner.alive()) {
        ++it;
        continue;
      }
      std::unique_ptr<Request> request = std::move(*it);
      it = active.erase(it);
      curl->multi_remove_handle(multi, request->easy);
      curl->easy_cleanup(request->easy);
      Finished done;
      done.completion = std::move(request->completion);
      done.owner = request->owner;
      done.response.error = true;
      done.response.error_message = "abandoned by its owner";
      done.response.finished_at = std::chrono::steady_clock::now();
      request.reset();
      post(std::move(done));
    }
  }

  void wake_worker() {
    std::lock_guard lock(mutex);
    if (multi) {
      curl->multi_wakeup(multi);
    } else {
      wake.notify_all();
    }
  }

  HttpSettings settings;
  // Set by the worker as it starts (under the mutex); null when libcurl cannot be had.
  const CurlLibrary* curl = nullptr;
  CURLM* multi = nullptr;
  std::string unloaded;  // why libcurl cannot be had (worker thread)
  std::thread worker;
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // guards queued and finished: the only state both threads touch
  std::condition_variable ready;
  std::condition_variable wake;  // the worker waits on it only when it has no multi handle
  std::deque<std::unique_ptr<Request>> queued;
  std::deque<Finished> finished;

  std::list<std::unique_ptr<Request>> active;  // worker thread only
  size_t in_flight = 0;                        // main thread only
};

HttpClient::HttpClient(HttpSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

HttpClient::~HttpClient() = default;

void HttpClient::open() {
  impl_->open();
}

void HttpClient::get(std::string url, Completion completion, Guard owner,
                     std::unique_ptr<WorkerTask> task) {
  auto request = std::make_unique<Impl::Request>();
  request->url = std::move(url);
  request->completion = std::move(completion);
  request->owner = resolve_owner(std::move(owner));
  request->task = std::move(task);
  {
    std::lock_guard lock(impl_->mutex);
    impl_->queued.push_back(std::move(request));
  }
  ++impl_->in_flight;
  impl_->wake_worker();
}

void HttpClient::owner_gone() {
  impl_->wake_worker();
}

size_t HttpClient::deliver_completions() {
  // One at a time, each taken off the queue before it runs: a completion may start requests,
  // end the owner of another one still waiting, or deliver completions itself (a nested wait),
  // and each completion still runs at most once. Those that arrive meanwhile wait for the next
  // turn, unless a nested delivery takes them.
  size_t waiting = 0;
  {
    std::lock_guard lock(impl_->mutex);
    waiting = impl_->finished.size();
  }
  size_t ran = 0;
  for (; waiting > 0; --waiting) {
    Impl::Finished done;
    {
      std::lock_guard lock(impl_->mutex);
      if (impl_->finished.empty()) break;
      done = std::move(impl_->finished.front());
      impl_->finished.pop_front();
    }
    --impl_->in_flight;
    if (done.completion && done.owner.alive()) {
      done.completion(done.response);
      ++ran;
    }
  }
  return ran;
}

size_t HttpClient::in_flight() const {
  return impl_->in_flight;
}

bool HttpClient::wait_for_completion(std::chrono::milliseconds max) {
  std::unique_lock lock(impl_->mutex);
  return impl_->ready.wait_for(lock, max, [this] { return !impl_->finished.empty(); });
}

std::string url_encode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

}  // namespace engine
