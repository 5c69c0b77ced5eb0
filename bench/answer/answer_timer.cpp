// Times one large results answer in a fresh process, as the app receives it: the feed client
// asks for everything at start-up, and the Powerball answer (about a megabyte, served late by
// the local results server so that it arrives alone) is timed from its last byte (when the
// HTTP worker took it in) to the cache file's rename, and by how long the main thread spends
// on it. The worker writes the body to a temporary file and decodes its records as it
// arrives; after the last byte it reads the last records, flushes the file and puts it in
// place (then flushes the folder), and queues the completion.
//
// The rename is seen as it happens: the main thread watches the documents folder (inotify)
// and the completion queue without sleeping, so that neither is seen late for want of a
// thread to wake. Prints one line, with the moment the completion was ready beside it:
//
//   answer_bytes=N draws=N arrival_to_rename_ms=X arrival_to_completion_ms=Y main_thread_ms=Z
//
//   lumbora-answer-timer --feed-base URL --ca-file FILE --documents DIR
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/catalogue.hpp"
#include "data/feed_client.hpp"
#include "data/stores.hpp"
#include "engine/core/log.hpp"
#include "engine/net/http.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string base, ca_file;
  std::filesystem::path documents;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--feed-base")) base = argv[i + 1];
    if (!std::strcmp(argv[i], "--ca-file")) ca_file = argv[i + 1];
    if (!std::strcmp(argv[i], "--documents")) documents = argv[i + 1];
  }
  if (base.empty() || documents.empty() || argc % 2 == 0) {
    std::fprintf(stderr,
                 "usage: lumbora-answer-timer --feed-base URL --ca-file FILE --documents DIR\n");
    return 2;
  }
  engine::set_log_echo(false);
  engine::HttpSettings settings;
  settings.ca_file = ca_file;
  engine::HttpClient http(settings);
  data::Stores stores;
  data::FeedClient feed(http, stores, documents, base);
  const std::filesystem::path cache = documents / data::game(1)->results.cache;
  std::error_code ec;
  std::filesystem::remove(cache, ec);

  const std::string timed = data::request_path(*data::game(1), data::FeedKind::results);
  Clock::time_point last_byte{};
  feed.set_answer_observer([&](const std::string& path, const engine::HttpResponse& response) {
    if (path == timed) last_byte = response.finished_at;
  });
  // Renames into the documents folder, read without blocking.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, documents.c_str(), IN_MOVED_TO) < 0) {
    std::perror("answer-timer: inotify");
    return 1;
  }
  Clock::time_point renamed{};
  auto see_renames = [&] {
    alignas(inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(watch, events, sizeof events)) > 0) {
      for (char* at = events; at < events + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && cache.filename() == event->name && renamed == Clock::time_point{})
          renamed = Clock::now();
        at += sizeof(inotify_event) + event->len;
      }
    }
  };

  feed.init_data();
  double to_completion_ms = -1, main_ms = -1;
  const Clock::time_point give_up = Clock::now() + std::chrono::seconds(20);
  while (http.in_flight() > 0 && Clock::now() < give_up) {
    see_renames();
    if (!http.wait_for_completion(std::chrono::milliseconds(0))) continue;
    const Clock::time_point ready = Clock::now();
    http.deliver_completions();
    const Clock::time_point done = Clock::now();
    if (main_ms < 0 && last_byte != Clock::time_point{} && std::filesystem::exists(cache)) {
      to_completion_ms = ms_between(last_byte, ready);
      main_ms = ms_between(ready, done);
    }
  }
  see_renames();
  close(watch);
  if (main_ms < 0 || renamed == Clock::time_point{}) {
    std::fprintf(stderr, "answer-timer: the Powerball answer was not stored\n");
    for (const std::string& line : engine::log_lines())
      std::fprintf(stderr, "  %s\n", line.c_str());
    return 1;
  }
  std::printf(
      "answer_bytes=%ju draws=%zu arrival_to_rename_ms=%.3f arrival_to_completion_ms=%.3f "
      "main_thread_ms=%.3f\n",
      static_cast<uintmax_t>(std::filesystem::file_size(cache, ec)),
      stores.results("powerball_data_info").size(), ms_between(last_byte, renamed),
      to_completion_ms, main_ms);
  return 0;
}
