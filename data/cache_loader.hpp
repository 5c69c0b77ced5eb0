#pragma once
#include "data/stores.hpp"
#include "engine/files/files.hpp"

namespace data {

// Seeds every cache file of the catalogue that the documents folder lacks and reads into its
// store each one that start-up loads: the results caches in the order of their file names,
// then the prize caches, then the hot-number caches, each kind seeded before it is read and
// each by code. A cache that cannot be had leaves its store empty (logged). The results caches,
// when they hold a megabyte or more in all, are read and decoded on three helper threads beside
// this one; what becomes of a file that did not decode is settled on this thread afterwards, in
// the caches' order. The decoder's buffers go once all is read.
void load_caches(const engine::Folders& folders, Stores& stores);

}  // namespace data
