/*
 * Wraps dlopen and words its failure for the caller.
 */
#include "engine/core/shared_library.hpp"

namespace engine {

void* open_shared_library(const char* soname, std::string& why) {
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once, since dlerror clears the message it returns.
    const char* error = ::dlerror();
    why = std::string("cannot load ") + soname + (error ? std::string(": ") + error : "");
  }
  return handle;
}

}  // namespace engine
