#pragma once
#include <vector>

#include "engine/core/random.hpp"

namespace screens::checking {

// Fills `list` with 1 to n and shuffles it: for i from n down to 2, entry i swaps with an entry
// chosen uniformly among entries 1 to i, so every order is equally likely and a seeded
// generator gives the same order on every run.
void shuffle_one_to(std::vector<int>& list, int n, engine::Random& random);

}  // namespace screens::checking
