#include "engine/net/curl_library.hpp"

#include <dlfcn.h>

#include <cstdlib>

#include <mutex>

namespace engine {
namespace {

// The ABI's name: the one the build's headers describe.
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
  CurlLibrary functions{};
  bool ok = false;
  std::string why;
};

template <class F>
bool find(void* handle, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(handle, name));
  if (!out && why.empty()) why = std::string("libcurl has no ") + name;
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  // Never closed: libcurl keeps process-wide state once set up.
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    l.why = std::string("cannot load ") + kSoname + (error ? std::string(": ") + error : "");
    return l;
  }
  CurlLibrary& f = l.functions;
  decltype(&::curl_global_init) global_init = nullptr;
  bool ok = find(handle, "curl_global_init", global_init, l.why);
  ok = find(handle, "curl_multi_init", f.multi_init, l.why) && ok;
  ok = find(handle, "curl_multi_cleanup", f.multi_cleanup, l.why) && ok;
  ok = find(handle, "curl_multi_add_handle", f.multi_add_handle, l.why) && ok;
  ok = find(handle, "curl_multi_remove_handle", f.multi_remove_handle, l.why) && ok;
  ok = find(handle, "curl_multi_perform", f.multi_perform, l.why) && ok;
  ok = find(handle, "curl_multi_poll", f.multi_poll, l.why) && ok;
  ok = find(handle, "curl_multi_wakeup", f.multi_wakeup, l.why) && ok;
  ok = find(handle, "curl_multi_info_read", f.multi_info_read, l.why) && ok;
  ok = find(handle, "curl_multi_strerror", f.multi_strerror, l.why) && ok;
  ok = find(handle, "curl_easy_init", f.easy_init, l.why) && ok;
  ok = find(handle, "curl_easy_cleanup", f.easy_cleanup, l.why) && ok;
  ok = find(handle, "curl_easy_setopt", f.easy_setopt, l.why) && ok;
  ok = find(handle, "curl_easy_getinfo", f.easy_getinfo, l.why) && ok;
  ok = find(handle, "curl_easy_strerror", f.easy_strerror, l.why) && ok;
  if (!ok) return l;
  if (const CURLcode rc = global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
    l.why = "libcurl could not be set up (code " + std::to_string(rc) + ")";
    return l;
  }
  l.ok = true;
  return l;
}

}  // namespace

void prepare_curl_library() {
  // libcurl's chain brings GnuTLS (through librtmp and libldap) beside OpenSSL, the TLS libcurl
  // itself speaks. Nothing here speaks RTMP or LDAP, yet GnuTLS sets itself up as it loads,
  // touching about 0.8 MB of its own and p11-kit's pages. Told not to, it is set up by whichever
  // of the two ever uses it (each calls gnutls_global_init first). A value already set is kept.
  setenv("GNUTLS_NO_IMPLICIT_INIT", "1", /*overwrite=*/0);
}

const CurlLibrary* curl_library(std::string& why) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = load(); });
  if (!loaded.ok) why = loaded.why;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace engine
