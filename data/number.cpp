#include "data/number.hpp"

#include <charconv>

namespace data {

Number Number::from_text(std::string text) {
  Number n{std::move(text), std::nullopt};
  const std::string& t = n.text;
  if (t.empty() || t.size() > 18) return n;
  for (char c : t)
    if (c < '0' || c > '9') return n;
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc() && ptr == t.data() + t.size()) n.value = v;
  return n;
}

}  // namespace data
