/*
 * Fills a list with 1 to n and shuffles it in place.
 */
#include "screens/scr_checking_draw/lucky_shuffle.hpp"

#include <cstddef>
#include <numeric>
#include <utility>

namespace screens::checking {

void shuffle_one_to(std::vector<int>& list, int n, engine::Random& random) {
  // A negative n is taken as 0, since the cast would turn it into a huge size.
  list.resize(static_cast<size_t>(n > 0 ? n : 0));
  std::iota(list.begin(), list.end(), 1);
  for (int i = n; i >= 2; --i) {
    const int j = random.between(1, i);
    std::swap(list[static_cast<size_t>(i - 1)], list[static_cast<size_t>(j - 1)]);
  }
}

}  // namespace screens::checking
