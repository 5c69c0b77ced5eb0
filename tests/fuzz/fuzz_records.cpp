// The three record decoders with their validation rule, on any bytes: they never crash, and
// what they accept is a JSON array of objects (by a second, independent parser) whose every
// record carries a field its screens show. The draws' one-pass reader, where it reads a body
// at all, makes the very records the general reader does.
#include <cstddef>
#include <cstdint>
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  check(data::decode_draws(body), body);
  check_readers_agree(body);
  check(data::decode_prizes(body), body);
  check(data::decode_hot_numbers(body), body);
  return 0;
}
