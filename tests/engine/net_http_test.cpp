// HttpClient against a real local HTTPS server: trust, host names, caps, redirects, and
// delivery of completions on the caller's thread only while their owner lives.
#include <gtest/gtest.h>
#include <httplib.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/net/http.hpp"
#include "tests/support/paths.hpp"
#include "tests/support/results_server.hpp"

namespace {
using namespace std::chrono_literals;
using engine::HttpClient;
using engine::HttpResponse;
using engine::HttpSettings;

std::string ca(const char* file) {
  return (testing_support::test_ca_dir() / file).string();
}

// An HTTPS server on 127.0.0.1 with a chosen certificate, running on its own thread.
class LocalServer {
 public:
  explicit LocalServer(const char* cert = "server")
      : server_(ca((std::string(cert) + ".pem").c_str()).c_str(),
                ca((std::string(cert) + ".key").c_str()).c_str()) {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[{\"a\":1}]", "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'x'), "text/plain");
    });
    server_.Get("/big-chunked", [](const httplib::Request& req, httplib::Response& res) {
      const size_t n = std::stoul(req.get_param_value("n"));
      res.set_chunked_content_provider("text/plain", [n](size_t, httplib::DataSink& sink) {
        const std::string piece(1024, 'y');
        for (size_t sent = 0; sent < n; sent += piece.size()) {
          sink.write(piece.data(), std::min(piece.size(), n - sent));
        }
        sink.done();
        return true;
      });
    });
    // Half of what its length says, then the connection closes.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(
          200000, "text/plain", [](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset >= 100000) return false;
            const std::string piece(std::min<size_t>(length, 100000 - offset), 'z');
            return sink.write(piece.data(), piece.size());
          });
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(3s);
      res.set_content("late", "text/plain");
    });
    // A byte every 100 ms for 20 s: never idle, never done in time.
    server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
      const auto start = std::chrono::steady_clock::now();
      res.set_chunked_content_provider("text/plain", [start](size_t, httplib::DataSink& sink) {
        if (std::chrono::steady_clock::now() - start > 20s) {
          sink.done();
          return true;
        }
        std::this_thread::sleep_for(100ms);
        return sink.write("x", 1);
      });
    });
    server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(url("/loop"));
    });
    server_.Get("/to-hello", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(url("/hello"));
    });
    server_.Get("/to-plain-http", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:9/hello");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::SSLServer server_;
  int port_ = 0;
  std::thread thread_;
};

// Runs the loop's network step until every request issued has been delivered.
void drain(HttpClient& client) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (client.in_flight() > 0 && std::chrono::steady_clock::now() < deadline) {
    client.wait_for_completion(100ms);
    client.deliver_completions();
  }
}

// Issues one GET and runs the loop until its completion has been delivered.
std::optional<HttpResponse> fetch(HttpClient& client, const std::string& url) {
  std::optional<HttpResponse> got;
  client.get(url, [&](const HttpResponse& r) { got = r; });
  drain(client);
  return got;
}

HttpSettings trusting_test_ca() {
  HttpSettings settings;
  settings.ca_file = ca("ca.pem");
  return settings;
}

TEST(HttpClient, ResponsesArriveWithStatusAndBody) {
  LocalServer server;
  HttpClient client(trusting_test_ca());

  auto ok = fetch(client, server.url("/hello"));
  ASSERT_TRUE(ok);
  EXPECT_FALSE(ok->error) << ok->error_message;
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(ok->body, "[{\"a\":1}]");

  // A status outside 2xx is still a response: the caller decides what it means.
  auto missing = fetch(client, server.url("/missing"));
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->error);
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(missing->body, "not here");
}

TEST(HttpClient, UntrustedPeersFail) {
  struct Case {
    const char* name;
    const char* cert;
  };
  for (const Case& c : {Case{"certificate from an unknown CA", "untrusted"},
                        Case{"certificate for another host name", "otherhost"}}) {
    SCOPED_TRACE(c.name);
    LocalServer server(c.cert);
    HttpClient client(trusting_test_ca());
    auto r = fetch(client, server.url("/hello"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->error);
    EXPECT_TRUE(r->body.empty());
    EXPECT_FALSE(r->error_message.empty());
  }
}

TEST(HttpClient, WithoutTheTestCaTheLocalServerIsNotTrusted) {
  LocalServer server;
  HttpClient client;  // the system's store only
  auto r = fetch(client, server.url("/hello"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->error);
}

TEST(HttpClient, BodiesOverTheCapFail) {
  LocalServer server;
  HttpSettings settings = trusting_test_ca();
  settings.max_body_bytes = 4096;
  HttpClient client(settings);
  struct Case {
    std::string path;
    bool error;
  };
  for (const Case& c : {Case{"/big?n=4096", false}, Case{"/big?n=4097", true},
                        Case{"/big-chunked?n=4096", false}, Case{"/big-chunked?n=20000", true}}) {
    SCOPED_TRACE(c.path);
    auto r = fetch(client, server.url(c.path));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->error, c.error) << r->error_message;
    if (!c.error) {
      EXPECT_EQ(r->body.size(), 4096u);
    }
  }
}

TEST(HttpClient, RedirectsOnlyToHttpsAndOnlyAFew) {
  LocalServer server;
  HttpClient client(trusting_test_ca());
  auto followed = fetch(client, server.url("/to-hello"));
  ASSERT_TRUE(followed);
  EXPECT_FALSE(followed->error) << followed->error_message;
  EXPECT_EQ(followed->body, "[{\"a\":1}]");

  for (const char* path : {"/loop", "/to-plain-http"}) {
    SCOPED_TRACE(path);
    auto r = fetch(client, server.url(path));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->error);
  }
}

TEST(HttpClient, PlainHttpIsRefused) {
  HttpClient client(trusting_test_ca());
  auto r = fetch(client, "http://127.0.0.1:9/hello");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->error);
}

TEST(HttpClient, GivesUpWhenNothingArrives) {
  LocalServer server;
  HttpSettings settings = trusting_test_ca();
  settings.idle_timeout_s = 1;
  HttpClient client(settings);
  auto r = fetch(client, server.url("/slow"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->error);
}

TEST(HttpClient, GivesUpWhenTheWholeRequestTakesTooLong) {
  LocalServer server;
  HttpSettings settings = trusting_test_ca();
  settings.total_timeout_s = 1;  // the idle limit stays at its default: bytes keep coming
  HttpClient client(settings);
  const auto start = std::chrono::steady_clock::now();
  auto r = fetch(client, server.url("/trickle"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->error);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_NE(r->error_message.find("timed out"), std::string::npos) << r->error_message;
}

// libcurl's allocator, made to fail on demand: what stops a transfer from being set up.
std::atomic<bool> fail_allocations{false};
std::atomic<size_t> allocations{0};
void* counted_malloc(size_t n) {
  ++allocations;
  return fail_allocations ? nullptr : std::malloc(n);
}
void* counted_calloc(size_t count, size_t n) {
  ++allocations;
  return fail_allocations ? nullptr : std::calloc(count, n);
}
void* counted_realloc(void* p, size_t n) {
  ++allocations;
  return fail_allocations ? nullptr : std::realloc(p, n);
}
char* counted_strdup(const char* s) {
  ++allocations;
  return fail_allocations ? nullptr : strdup(s);
}
// libcurl takes an allocator only when it is first set up in a process (each test runs in a
// process of its own under ctest).
bool curl_uses_counted_allocator() {
  curl_global_init_mem(CURL_GLOBAL_DEFAULT, counted_malloc, std::free, counted_realloc,
                       counted_strdup, counted_calloc);
  const size_t before = allocations;
  curl_easy_cleanup(curl_easy_init());
  return allocations > before;
}

TEST(HttpClient, ARequestThatCannotBeSetUpFailsAtOnce) {
  if (!curl_uses_counted_allocator()) GTEST_SKIP() << "libcurl was set up earlier in this process";
  HttpClient client(trusting_test_ca());
  fail_allocations = true;
  std::optional<HttpResponse> got;
  client.get("https://127.0.0.1:9/hello", [&](const HttpResponse& r) { got = r; });
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!got && std::chrono::steady_clock::now() < deadline) {
    client.wait_for_completion(100ms);
    client.deliver_completions();
  }
  fail_allocations = false;
  ASSERT_TRUE(got) << "the request never completed";
  EXPECT_TRUE(got->error);
  EXPECT_EQ(got->error_message, "cannot set up the transfer");
  EXPECT_EQ(client.in_flight(), 0u);
}

// A completion may start a request, end the owner of another whose answer is already waiting
// behind it, or wait for and deliver completions itself: each completion runs exactly once,
// the one whose owner was ended never, and the count of requests in flight stays true.
TEST(HttpClient, CompletionsMayStartEndOrDeliverOthers) {
  HttpClient client;  // nothing listens on port 9: every request fails at once
  const std::string closed = "https://127.0.0.1:9/";
  int outer = 0, started = 0, ended = 0;
  auto owner = std::make_unique<engine::Lifetime>();
  client.get(closed + "a", [&](const HttpResponse&) {
    ++outer;
    owner.reset();  // the owner of "b", whose answer waits in the queue
    client.get(closed + "d", [&](const HttpResponse&) { ++started; });
    // A nested wait: deliver what arrives meanwhile from inside this completion.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (started == 0 && std::chrono::steady_clock::now() < deadline) {
      client.wait_for_completion(100ms);
      client.deliver_completions();
    }
  });
  // "a"'s answer is queued before "b" is asked for, so it is delivered first.
  ASSERT_TRUE(client.wait_for_completion(5s));
  client.get(
      closed + "b", [&](const HttpResponse&) { ++ended; }, *owner);
  drain(client);
  for (int turn = 0; turn < 5; ++turn) {
    std::this_thread::sleep_for(20ms);
    client.deliver_completions();
  }
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(ended, 0) << "a completion ran after its owner had gone";
  EXPECT_EQ(client.in_flight(), 0u);
}

TEST(HttpClient, CompletionsRunOnTheCallersThreadOnlyForLiveOwners) {
  LocalServer server;
  HttpClient client(trusting_test_ca());
  const auto caller = std::this_thread::get_id();
  int kept = 0;
  int dropped = 0;
  std::thread::id ran_on;
  auto scene = std::make_unique<engine::Lifetime>();
  client.get(
      server.url("/hello"), [&](const HttpResponse&) { ++dropped; }, *scene);
  client.get(server.url("/hello"), [&](const HttpResponse&) {
    ++kept;
    ran_on = std::this_thread::get_id();
  });
  scene.reset();  // the owner goes before its answer arrives
  EXPECT_EQ(client.in_flight(), 2u);

  // Nothing runs until the loop asks for it, however long the answers have been waiting.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(kept, 0);

  drain(client);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(ran_on, caller);
}

// A worker task made of a test's own steps, which watch the test's locals.
class StepsTask : public HttpClient::WorkerTask {
 public:
  using Whole = std::function<std::shared_ptr<void>(const HttpResponse&)>;
  using Arrived = std::function<void(std::string_view, size_t)>;
  StepsTask(Whole whole, Arrived arrived)
      : whole_(std::move(whole)), arrived_(std::move(arrived)) {}
  void arrived(std::string_view so_far, size_t announced) override {
    if (arrived_) arrived_(so_far, announced);
  }
  std::shared_ptr<void> whole(const HttpResponse& r) override { return whole_(r); }

 private:
  Whole whole_;
  Arrived arrived_;
};
std::unique_ptr<HttpClient::WorkerTask> task(StepsTask::Whole whole,
                                             StepsTask::Arrived arrived = {}) {
  return std::make_unique<StepsTask>(std::move(whole), std::move(arrived));
}

// A worker task sees each whole answer on the worker thread and hands its result to the
// completion; it is skipped for failures and for owners already gone.
TEST(HttpClient, WorkerStepsRunOffTheCallersThreadForAnswersStillWanted) {
  LocalServer server;
  HttpClient client(trusting_test_ca());
  const auto caller = std::this_thread::get_id();
  std::atomic<int> steps{0};
  std::atomic<bool> on_caller{false};
  auto step = [&](const HttpResponse& r) -> std::shared_ptr<void> {
    ++steps;
    on_caller = on_caller || std::this_thread::get_id() == caller;
    return std::make_shared<std::string>("seen " + r.body + " " + std::to_string(r.status));
  };
  std::vector<std::string> prepared;
  auto keep = [&](const HttpResponse& r) {
    prepared.push_back(r.prepared ? *std::static_pointer_cast<std::string>(r.prepared) : "-");
  };
  client.get(server.url("/hello"), keep, {}, task(step));
  client.get(server.url("/missing"), keep, {}, task(step));
  client.get("https://127.0.0.1:9/", keep, {}, task(step));  // fails: no step
  auto gone = std::make_unique<engine::Lifetime>();
  client.get(server.url("/hello"), keep, *gone, task(step));
  gone.reset();
  drain(client);
  std::sort(prepared.begin(), prepared.end());
  EXPECT_EQ(prepared, (std::vector<std::string>{"-", "seen [{\"a\":1}] 200", "seen not here 404"}));
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(on_caller);
}

// An arrival step sees a successful body grow as it arrives, with its announced length, all
// of it before the worker step, and nothing of a failure status's body; the response says when
// its last byte came in. A transfer cut off halfway gets no worker step, and its steps, with
// what they hold, are let go of before its completion runs.
TEST(HttpClient, ArrivalStepsSeeSuccessfulBodiesAsTheyArrive) {
  LocalServer server;
  HttpClient client(trusting_test_ca());
  struct Case {
    std::string path;
    bool error;
    size_t arrived, announced;
  };
  for (const Case& c : {Case{"/big?n=300000", false, 300000, 300000},
                        Case{"/big-chunked?n=300000", false, 300000, 0},
                        Case{"/missing", false, 0, 0}, Case{"/cut", true, 100000, 200000}}) {
    SCOPED_TRACE(c.path);
    auto held = std::make_shared<std::string>();  // what the steps hold: the body as seen
    const std::weak_ptr<std::string> watched = held;
    std::atomic<int> arrivals{0};
    std::atomic<bool> grew{true};  // each time, the bytes seen before and more
    std::atomic<size_t> arrived{0}, announced{0};
    std::chrono::steady_clock::time_point last_seen{};
    std::optional<std::string> seen_by_step;
    std::optional<HttpResponse> got;
    bool held_at_completion = true;
    client.get(
        server.url(c.path),
        [&](const HttpResponse& r) {
          got = r;
          held_at_completion = !watched.expired();
        },
        {},
        task(
            [held, &seen_by_step](const HttpResponse&) -> std::shared_ptr<void> {
              seen_by_step = *held;
              return nullptr;
            },
            [held, &arrivals, &grew, &arrived, &announced, &last_seen](std::string_view so_far,
                                                                       size_t length) {
              last_seen = std::chrono::steady_clock::now();
              grew = grew && so_far.size() > held->size() && so_far.starts_with(*held);
              held->assign(so_far);
              arrived = so_far.size();
              announced = length;
              ++arrivals;
            }));
    held.reset();
    drain(client);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, c.error);
    EXPECT_FALSE(held_at_completion);
    EXPECT_TRUE(grew);
    EXPECT_EQ(arrived, c.arrived);
    EXPECT_EQ(announced, c.announced);
    if (c.error) {
      EXPECT_FALSE(seen_by_step);
    } else {
      ASSERT_TRUE(seen_by_step);
      EXPECT_EQ(*seen_by_step, c.arrived > 0 ? got->body : "");
      // The answer's last byte came in before the step saw it, not when the transfer ended.
      if (c.arrived > 0) {
        EXPECT_LE(got->finished_at, last_seen);
      }
    }
    EXPECT_EQ(arrivals > 1, c.arrived > 0);
  }
}

// A transfer whose owner goes stops at once, however long its server holds the rest: its task
// (with what it holds) is dropped, it takes no more bytes, and its completion is never run.
// It once ran on until the answer ended, up to 120 s and 32 MiB later.
TEST(HttpClient, ATransferItsOwnerAbandonsStopsAtOnce) {
  testing_support::ResultsServer server({.faults = {"--hold", "*"}});
  HttpClient client(trusting_test_ca());
  auto owner = std::make_unique<engine::Lifetime>();
  auto held = std::make_shared<char>();
  const std::weak_ptr<char> watched = held;
  std::atomic<size_t> arrived{0};
  bool completed = false;
  client.get(
      server.base_url() + "/lumbora/hotcoldnumber.php?&draw_type=1",
      [&](const HttpResponse&) { completed = true; }, *owner,
      task([held](const HttpResponse&) -> std::shared_ptr<void> { return nullptr; },
           [held, &arrived](std::string_view so_far, size_t) { arrived = so_far.size(); }));
  held.reset();
  // Half the answer has come, and the server holds the rest.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (arrived == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_GT(arrived, 0u);
  owner.reset();
  client.owner_gone();
  while (client.in_flight() > 0 && std::chrono::steady_clock::now() < deadline) {
    client.wait_for_completion(100ms);
    client.deliver_completions();
  }
  EXPECT_EQ(client.in_flight(), 0u);
  EXPECT_TRUE(watched.expired());
  EXPECT_FALSE(completed);
  const size_t at_the_end = arrived;
  server.release("*");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(arrived, at_the_end);
}

// A held client starts nothing (nor loads libcurl) until it is opened; what was asked for
// meanwhile then runs.
TEST(HttpClient, AHeldClientWaitsForOpen) {
  LocalServer server;
  HttpSettings settings = trusting_test_ca();
  settings.held = true;
  HttpClient client(settings);
  std::optional<HttpResponse> got;
  client.get(server.url("/hello"), [&](const HttpResponse& r) { got = r; });
  EXPECT_FALSE(client.wait_for_completion(300ms));
  EXPECT_EQ(client.in_flight(), 1u);
  client.open();
  drain(client);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "[{\"a\":1}]");
  EXPECT_GE(std::chrono::steady_clock::now(), got->finished_at);
}

TEST(UrlEncode, KeepsOnlyUnreservedCharacters) {
  struct Case {
    std::string in, out;
  };
  for (const Case& c :
       {Case{"1234", "1234"}, Case{"aZ-_.~", "aZ-_.~"}, Case{"12&type=3", "12%26type%3D3"},
        Case{"a b/c?", "a%20b%2Fc%3F"}, Case{"期", "%E6%9C%9F"}, Case{"", ""}}) {
    EXPECT_EQ(engine::url_encode(c.in), c.out) << c.in;
  }
}

}  // namespace
