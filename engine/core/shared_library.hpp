#pragma once
#include <dlfcn.h>

#include <mutex>
#include <string>

namespace engine {

// A shared library the program loads itself, once it needs it, rather than at start: what its
// own and its chain's loading and binding cost is paid then, not before the first frame.

// The library by its soname, bound at once and kept to this process (it is never closed);
// null when it cannot be loaded, with the reason in `why`.
void* open_shared_library(const char* soname, std::string& why);

// `name` of the library `handle` as `out`; false, with the first reason in `why`, when the
// library lacks it.
template <class F>
bool find_function(void* handle, const char* soname, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  if (!out && why.empty()) why = std::string(soname) + " has no " + name;
  return out != nullptr;
}

// What loading a library gave: its functions, or why there are none.
template <class Functions>
struct LoadedLibrary {
  Functions functions{};
  bool ok = false;
  std::string why;
};

// What `Load` gives, run once for the process; null when it failed, with the reason in `why`.
// Any thread.
template <class Functions, LoadedLibrary<Functions> (*Load)()>
const Functions* load_once(std::string& why) {
  static std::once_flag once;
  static LoadedLibrary<Functions> loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.ok) why = loaded.why;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
