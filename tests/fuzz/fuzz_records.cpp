// The three record decoders with their validation rule, on any bytes: they never crash, and
// what they accept is a JSON array of objects (by a second, independent parser) whose every
// record carries a field its screens show. The draws' one-pass reader, where it reads a body
// at all, makes the very records the general reader does, and a body read as it arrives gives
// what the whole body gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/draw_readers.hpp"
#include "data/records.hpp"

namespace {

template <class List>
void check(const std::optional<List>& list, std::string_view body) {
  if (!list) return;
  if (list->empty()) __builtin_trap();
  for (const auto& record : *list) {
    if (!data::carries_shown_field(record)) __builtin_trap();
  }
  const auto parsed = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array() || parsed.size() != list->size()) __builtin_trap();
  for (const auto& element : parsed) {
    if (!element.is_object()) __builtin_trap();
  }
}

void check_readers_agree(std::string_view body) {
  const auto flat = data::readers::flat_draws(body);
  if (!flat) return;
  const auto general = data::readers::general_draws(body);
  if (!general || *general != *flat) __builtin_trap();
}

// Read as it arrives, in pieces whose size the first byte picks (at most 64 of them), each time
// from a string of its own: the same as the whole body.
void check_arriving_is_whole(std::string_view body) {
  if (body.empty()) return;
  const size_t piece =
      std::max<size_t>(1 + static_cast<unsigned char>(body[0]) % 61, body.size() / 64);
  data::IncomingDraws incoming;
  for (size_t at = piece; at < body.size(); at += piece)
    incoming.more(std::string(body.substr(0, at)), body.size());
  std::string whole(body);
  whole.reserve(body.size() + data::kDecodePadding);
  const auto arrived = incoming.finish(whole);
  const auto decoded = data::decode_draws(body);
  if (arrived.has_value() != decoded.has_value() || (arrived && *arrived != *decoded))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  check(data::decode_draws(body), body);
  check_readers_agree(body);
  check_arriving_is_whole(body);
  check(data::decode_prizes(body), body);
  check(data::decode_hot_numbers(body), body);
  return 0;
}
