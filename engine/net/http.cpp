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
    curl_multi_wakeup(multi);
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

  void configure(Request& r) {
    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::on_data);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.error_buffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.max_redirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.ca_file.empty()) {
      curl_easy_setopt(e, CURLOPT_CAINFO, settings.ca_file.c_str());
      curl_easy_setopt(e, CURLOPT_CAPATH, kSystemCaPath);
    }
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, settings.idle_timeout_s);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings.idle_timeout_s);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.max_body_bytes));
    // Ending the client must not wait for a name lookup that may take seconds.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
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
      for (auto& request : incoming) {
        request->easy = curl_easy_init();
        request->max_body = settings.max_body_bytes;
        configure(*request);
        curl_easy_setopt(request->easy, CURLOPT_PRIVATE, request.get());
        curl_multi_add_handle(multi, request->easy);
        active.push_back(std::move(request));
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
      {
        std::lock_guard lock(mutex);
        finished.push_back(std::move(done));
      }
      ready.notify_all();
    }
  }

  HttpSettings settings;
  CURLM* multi = nullptr;
  std::thread worker;
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // guards queued and finished: the only state both threads touch
  std::condition_variable ready;
  std::deque<std::unique_ptr<Request>> queued;
  std::vector<Finished> finished;
  std::vector<Finished> delivering;  // main thread only

  std::list<std::unique_ptr<Request>> active;  // worker thread only
  size_t in_flight = 0;                        // main thread only
};

HttpClient::HttpClient(HttpSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}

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
  curl_multi_wakeup(impl_->multi);
}

size_t HttpClient::deliver_completions() {
  // The batch buffer is kept between turns, so a turn with nothing to deliver allocates nothing.
  std::vector<Impl::Finished>& batch = impl_->delivering;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->finished.empty()) return 0;
    batch.swap(impl_->finished);
  }
  size_t ran = 0;
  for (auto& done : batch) {
    --impl_->in_flight;
    if (done.completion && done.owner.alive()) {
      done.completion(done.response);
      ++ran;
    }
  }
  batch.clear();
  return ran;
}

size_t HttpClient::in_flight() const { return impl_->in_flight; }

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
