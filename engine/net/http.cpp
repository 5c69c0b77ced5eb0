#include "engine/net/http.hpp"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// The system's trust store, kept beside an extra CA file so a test CA adds trust
// instead of replacing it.
constexpr const char* kSystemCaPath = "/etc/ssl/certs";

void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Impl {
  struct Request {
    std::string url;
    Completion completion;
    Guard owner;
    CURL* easy = nullptr;
    std::string body;
    bool too_big = false;
    size_t max_body = 0;
    char error_buffer[CURL_ERROR_SIZE] = {};
  };
  struct Finished {
    HttpResponse response;
    Completion completion;
    Guard owner;
  };

  explicit Impl(HttpSettings s) : settings(std::move(s)) {
    global_init_once();
    multi = curl_multi_init();
    worker = std::thread([this] { run(); });
  }

  ~Impl() {
    stopping = true;
    wake_worker();
    worker.join();
    for (auto& request : active) {
      curl_multi_remove_handle(multi, request->easy);
      curl_easy_cleanup(request->easy);
    }
    curl_multi_cleanup(multi);
  }

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* request = static_cast<Request*>(user);
    const size_t bytes = size * count;
    if (request->body.size() + bytes > request->max_body) {
      request->too_big = true;
      return 0;  // makes curl stop with a write error
    }
    request->body.append(data, bytes);
    return bytes;
  }

  // Sets a transfer up; false (with `why`) when curl refuses a setting, so the request is
  // never run without its limits or with another protocol than HTTPS.
  bool configure(Request& r, std::string& why) {
    CURL* e = r.easy;
    CURLcode rc = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
      if (rc == CURLE_OK) rc = curl_easy_setopt(e, option, value);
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
    if (rc != CURLE_OK) why = curl_easy_strerror(rc);
    return rc == CURLE_OK;
  }

  // Starts a queued request; one that cannot be started is finished at once as a failure, so
  // that nothing waits for an answer that can never come.
  void start(std::unique_ptr<Request> request) {
    request->max_body = settings.max_body_bytes;
    request->easy = multi ? curl_easy_init() : nullptr;
    std::string why = "cannot set up the transfer";
    bool started = request->easy != nullptr;
    std::string refused;
    if (started && !configure(*request, refused)) {
      why += ": " + refused;
      started = false;
    }
    if (started) {
      const CURLMcode added = curl_multi_add_handle(multi, request->easy);
      if (added != CURLM_OK) {
        why += std::string(": ") + curl_multi_strerror(added);
        started = false;
      }
    }
    if (started) {
      active.push_back(std::move(request));
      return;
    }
    if (request->easy) curl_easy_cleanup(request->easy);
    Finished done;
    done.completion = std::move(request->completion);
    done.owner = request->owner;
    done.response.error = true;
    done.response.error_message = std::move(why);
    post(std::move(done));
  }

  void post(Finished done) {
    {
      std::lock_guard lock(mutex);
      finished.push_back(std::move(done));
    }
    ready.notify_all();
  }

  // Worker thread: moves queued requests into the multi handle, runs transfers, and posts
  // each finished one to the completion queue.
  void run() {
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
      curl_multi_perform(multi, &running);
      collect_finished();
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  void collect_finished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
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
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &done.response.status);
      if (request->too_big || result == CURLE_FILESIZE_EXCEEDED) {
        done.response.error = true;
        done.response.error_message =
            "response body larger than " + std::to_string(settings.max_body_bytes) + " bytes";
      } else if (result != CURLE_OK) {
        done.response.error = true;
        done.response.error_message =
            request->error_buffer[0] != '\0' ? request->error_buffer : curl_easy_strerror(result);
      } else {
        done.response.body = std::move(request->body);
      }
      curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
      post(std::move(done));
    }
  }

  void wake_worker() {
    if (multi) {
      curl_multi_wakeup(multi);
    } else {
      std::lock_guard lock(mutex);
      wake.notify_all();
    }
  }

  HttpSettings settings;
  CURLM* multi = nullptr;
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

void HttpClient::get(std::string url, Completion completion, Guard owner) {
  auto request = std::make_unique<Impl::Request>();
  request->url = std::move(url);
  request->completion = std::move(completion);
  request->owner = resolve_owner(std::move(owner));
  {
    std::lock_guard lock(impl_->mutex);
    impl_->queued.push_back(std::move(request));
  }
  ++impl_->in_flight;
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
