// What a draws answer costs to decode on the HTTP worker, as it arrives (in pieces the size of
// a network read, its length announced) and whole: 10 MB of ordinary records against a
// Powerball answer of the same size whose one draw_date is 10 MB long. A field that long is
// refused, and finding that out must cost about what reading as many bytes of records costs,
// not grow with the square of the field's length. Asserts nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "bench/goals.hpp"

#include "data/records.hpp"

namespace {

constexpr size_t kBodyBytes = 10u << 20;
constexpr size_t kPiece = 16u << 10;  // what one read from the network brings
enum Body : int64_t { kRecords = 0, kLongField = 1 };

std::string record(int n, const std::string& date) {
  return R"({"draw_no":")" + std::to_string(n) + R"(","draw_date":")" + date +
         R"(","no1":"3","no2":"11","no3":"17","no4":"22","no5":"29","no6":"35","supps1":"4"})";
}

// The body with its decoders' spare bytes past its end, as the HTTP client leaves it.
std::string padded(std::string body) {
  body.reserve(body.size() + data::kDecodePadding);
  return body;
}

const std::string& body(int64_t which) {
  static const std::string records = [] {
    std::string b = "[";
    for (int n = 1; b.size() < kBodyBytes; ++n)
      b += (n > 1 ? ",\n" : "") + record(900000 - n, "2018-03-22");
    return padded(b + "]");
  }();
  static const std::string long_field =
      padded("[" + record(2, std::string(kBodyBytes, '7')) + ",\n" + record(1, "2018-03-22") + "]");
  return which == kRecords ? records : long_field;
}

const char* label(int64_t which) {
  return which == kRecords ? "10 MB of records" : "one 10 MB draw_date";
}

void BM_DecodeAsItArrives(benchmark::State& state) {
  const std::string& b = body(state.range(0));
  bool decoded = false;
  for (auto _ : state) {
    data::IncomingDraws incoming;
    for (size_t at = kPiece; at < b.size(); at += kPiece)
      incoming.more(std::string_view(b).substr(0, at), b.size());
    decoded = incoming.finish(b).has_value();
  }
  state.SetLabel(std::string(label(state.range(0))) + (decoded ? ", taken" : ", refused"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size()));
}
BENCHMARK(BM_DecodeAsItArrives)
    ->Arg(kRecords)
    ->Arg(kLongField)
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMillisecond);

void BM_DecodeWhole(benchmark::State& state) {
  const std::string& b = body(state.range(0));
  bool decoded = false;
  for (auto _ : state) decoded = data::decode_draws_in_place(b).has_value();
  state.SetLabel(std::string(label(state.range(0))) + (decoded ? ", taken" : ", refused"));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * b.size()));
}
BENCHMARK(BM_DecodeWhole)
    ->Arg(kRecords)
    ->Arg(kLongField)
    ->ComputeStatistics("min", bench::fastest)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::print_ratio(
      "draws answer read as it arrives, one 10 MB field against 10 MB of records (ms)",
      reporter.time("BM_DecodeAsItArrives/1"), reporter.time("BM_DecodeAsItArrives/0"), 3);
  bench::print_ratio("draws answer read whole, one 10 MB field against 10 MB of records (ms)",
                     reporter.time("BM_DecodeWhole/1"), reporter.time("BM_DecodeWhole/0"), 3);
  benchmark::Shutdown();
  return 0;
}
