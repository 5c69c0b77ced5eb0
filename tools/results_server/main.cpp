// A local HTTPS results server: answers the four feed paths from a folder of JSON files named
// like the app's cache files, and can be told to misbehave per request.
//
//   lumbora-results-server --cert FILE --key FILE [--data DIR] [--host H] [--port N] [FAULT...]
//
// --port 0 (the default) picks a free port. The first line on standard output is
// "listening on https://HOST:PORT"; then one line "GET TARGET" per request, TARGET being the
// path and query exactly as requested.
//
// Faults, each for a TARGET that is the exact path and query, a path alone (any query) or "*":
//   --status TARGET N    answer with status N (the body stays what it would be)
//   --body TARGET FILE   answer with the bytes of FILE
//   --empty TARGET       answer with an empty body
//   --garbage TARGET     answer with bytes that are not JSON
//   --delay TARGET MS    wait MS milliseconds before answering
//   --drip TARGET MS     send the body a few bytes at a time, MS milliseconds apart
//   --drop TARGET        send the headers, then close the connection without the body
//   --cut TARGET         send the headers and half the body, then close the connection
//   --length TARGET N    announce a body of N bytes, send the body as it is, then close
//   --hold TARGET        send the headers and half the body, then the rest once released
//
// A line "release TARGET" on standard input lets go of the answers held by the --hold of that
// TARGET (as given), and of any to come. With --exit-with-stdin the server ends when its
// standard input closes.
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/catalogue.hpp"

namespace {

struct Fault {
  std::string target;
  std::optional<int> status;
  std::optional<std::string> body_file;
  bool empty = false, garbage = false, drop = false, cut = false;
  std::optional<std::string> hold;  // the target of the --hold that holds it
  int delay_ms = 0, drip_ms = 0;
  std::optional<size_t> length;
};

struct Config {
  std::string cert, key, host = "127.0.0.1";
  std::filesystem::path data = LUMBORA_SERVER_DATA_DIR;
  int port = 0;
  std::vector<Fault> faults;
  bool exit_with_stdin = false;
};

std::mutex out_mutex;
void say(const std::string& line) {
  std::lock_guard lock(out_mutex);
  std::cout << line << std::endl;
}

// The --hold targets let go of so far.
struct Releases {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::string> released;

  void release(const std::string& target) {
    {
      std::lock_guard lock(mutex);
      released.insert(target);
    }
    changed.notify_all();
  }
  void wait_for(const std::string& target) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return released.count(target) > 0; });
  }
};
Releases releases;

std::optional<std::string> read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The data file that answers a request, or "" for an unknown path: the cache file of the feed
// of the catalogue whose requests go there (a prize request's with any draw_no).
std::string file_for(const std::string& path, const std::string& query) {
  const std::string target = query.empty() ? path : path + "?" + query;
  for (data::FeedKind kind : data::kFeedKinds) {
    for (const data::FeedOf& f : data::feeds(kind)) {
      const std::string sent = data::request_path(*f.game, kind);
      const bool answers =
          kind == data::FeedKind::prizes ? target.starts_with(sent + "&draw_no=") : target == sent;
      if (answers) return std::string(f.feed().cache);
    }
  }
  return "";
}

// Faults that apply: all of those whose target matches, in the order given.
Fault fault_for(const Config& config, const std::string& target, const std::string& path) {
  Fault merged;
  for (const Fault& f : config.faults) {
    if (f.target != "*" && f.target != target && f.target != path) continue;
    if (f.status) merged.status = f.status;
    if (f.body_file) merged.body_file = f.body_file;
    merged.empty |= f.empty;
    merged.garbage |= f.garbage;
    merged.drop |= f.drop;
    merged.cut |= f.cut;
    if (f.delay_ms) merged.delay_ms = f.delay_ms;
    if (f.drip_ms) merged.drip_ms = f.drip_ms;
    if (f.length) merged.length = f.length;
    if (f.hold) merged.hold = f.hold;
  }
  return merged;
}

void handle(const Config& config, const httplib::Request& req, httplib::Response& res) {
  const std::string target = req.target.empty() ? req.path : req.target;
  say("GET " + target);
  const size_t q = target.find('?');
  const std::string path = target.substr(0, q);
  const std::string query = q == std::string::npos ? "" : target.substr(q + 1);
  const Fault fault = fault_for(config, target, path);

  if (fault.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delay_ms));

  std::optional<std::string> body;
  int status = 200;
  const std::string file = file_for(path, query);
  if (!file.empty()) body = read_all(config.data / file);
  if (!body) {
    status = 404;
    body = "<html><body><h1>404 Not Found</h1></body></html>\n";
  }
  if (fault.body_file) {
    body = read_all(*fault.body_file);
    if (!body) body = "";
  }
  if (fault.empty) body = "";
  if (fault.garbage) body = std::string("\x01\xff<?php echo $rows; ?>\x00{[\"", 26);
  if (fault.status) status = *fault.status;
  res.status = status;

  const std::string type = "application/json";
  if (fault.drop || fault.cut || fault.drip_ms || fault.length || fault.hold) {
    // The length the whole body has (or the one claimed), but only `sent` bytes of it
    // (sixteen at a time when dripping); short of the length, the connection then closes.
    // A held body stops halfway until it is released.
    auto shared = std::make_shared<std::string>(std::move(*body));
    const size_t sent = fault.drop ? 0 : fault.cut ? shared->size() / 2 : shared->size();
    const size_t held_at = fault.hold ? shared->size() / 2 : sent;
    const int ms = fault.drip_ms;
    res.set_content_provider(fault.length.value_or(shared->size()), type,
                             [shared, sent, held_at, hold = fault.hold, ms](
                                 size_t offset, size_t length, httplib::DataSink& sink) {
                               if (offset >= sent) return false;
                               if (hold && offset >= held_at) {
                                 releases.wait_for(*hold);
                               } else {
                                 length = std::min(length, held_at - offset);
                               }
                               if (ms) {
                                 std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                 length = std::min<size_t>(length, 16);
                               }
                               return sink.write(shared->data() + offset,
                                                 std::min(length, sent - offset));
                             });
  } else {
    res.set_content(*body, type);
  }
}

int usage() {
  std::cerr << "usage: lumbora-results-server --cert FILE --key FILE [--data DIR] [--host H] "
               "[--port N] [--status T N] [--body T FILE] [--empty T] [--garbage T] "
               "[--delay T MS] [--drip T MS] [--drop T] [--cut T] [--length T N] [--hold T]\n";
  return 2;
}

std::optional<Config> parse(int argc, char** argv) {
  Config c;
  std::vector<std::string> a(argv + 1, argv + argc);
  for (size_t i = 0; i < a.size(); ++i) {
    auto more = [&](size_t n) { return i + n < a.size(); };
    const std::string& flag = a[i];
    if (flag == "--cert" && more(1))
      c.cert = a[++i];
    else if (flag == "--key" && more(1))
      c.key = a[++i];
    else if (flag == "--data" && more(1))
      c.data = a[++i];
    else if (flag == "--host" && more(1))
      c.host = a[++i];
    else if (flag == "--port" && more(1))
      c.port = std::atoi(a[++i].c_str());
    else if (flag == "--exit-with-stdin")
      c.exit_with_stdin = true;
    else if ((flag == "--empty" || flag == "--garbage" || flag == "--drop" || flag == "--cut" ||
              flag == "--hold") &&
             more(1)) {
      Fault f;
      f.target = a[++i];
      if (flag == "--hold") f.hold = f.target;
      f.empty = flag == "--empty";
      f.garbage = flag == "--garbage";
      f.drop = flag == "--drop";
      f.cut = flag == "--cut";
      c.faults.push_back(f);
    } else if ((flag == "--status" || flag == "--body" || flag == "--delay" || flag == "--drip" ||
                flag == "--length") &&
               more(2)) {
      Fault f;
      f.target = a[i + 1];
      const std::string& v = a[i + 2];
      if (flag == "--status") f.status = std::atoi(v.c_str());
      if (flag == "--body") f.body_file = v;
      if (flag == "--delay") f.delay_ms = std::atoi(v.c_str());
      if (flag == "--drip") f.drip_ms = std::max(1, std::atoi(v.c_str()));
      if (flag == "--length") f.length = std::stoull(v);
      c.faults.push_back(f);
      i += 2;
    } else {
      std::cerr << "lumbora-results-server: bad argument " << flag << "\n";
      return std::nullopt;
    }
  }
  if (c.cert.empty() || c.key.empty()) return std::nullopt;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Config> config = parse(argc, argv);
  if (!config) return usage();

  // SIGINT and SIGTERM end the server cleanly; they are taken by one waiting thread.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  httplib::SSLServer server(config->cert.c_str(), config->key.c_str());
  if (!server.is_valid()) {
    std::cerr << "lumbora-results-server: cannot load " << config->cert << " / " << config->key
              << "\n";
    return 1;
  }
  // Enough workers that thirteen slow answers run side by side.
  server.new_task_queue = [] { return new httplib::ThreadPool(32); };
  server.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    handle(*config, req, res);
  });

  int port = config->port;
  if (port == 0) {
    port = server.bind_to_any_port(config->host);
  } else if (!server.bind_to_port(config->host, port)) {
    port = -1;
  }
  if (port <= 0) {
    std::cerr << "lumbora-results-server: cannot listen on " << config->host << "\n";
    return 1;
  }
  say("listening on https://" + config->host + ":" + std::to_string(port));

  std::thread stopper([&] {
    int sig = 0;
    sigwait(&stop_signals, &sig);
    // Nothing to save: end at once rather than wait for idle keep-alive connections.
    std::fflush(stdout);
    std::_Exit(0);
  });
  stopper.detach();
  // A test that runs this server holds its standard input: it says there what to let go of,
  // and when the test ends, so does this.
  std::thread([exit_with_stdin = config->exit_with_stdin] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.rfind("release ", 0) == 0) releases.release(line.substr(8));
    }
    if (exit_with_stdin) ::kill(::getpid(), SIGTERM);
  }).detach();
  server.listen_after_bind();
  return 0;
}
