#include "engine/net/curl_library.hpp"

#include <cstdlib>

#include "engine/core/shared_library.hpp"

namespace engine {
namespace {

// The ABI's name: the one the build's headers describe.
constexpr const char* kSoname = "libcurl.so.4";

using Loaded = LoadedLibrary<CurlLibrary>;

Loaded load() {
  Loaded l;
  // Never closed: libcurl keeps process-wide state once set up.
  void* handle = open_shared_library(kSoname, l.why);
  if (!handle) return l;
  const auto find = [&](const char* name, auto& out) {
    return find_function(handle, kSoname, name, out, l.why);
  };
  CurlLibrary& f = l.functions;
  decltype(&::curl_global_init) global_init = nullptr;
  bool ok = find("curl_global_init", global_init);
  ok = find("curl_multi_init", f.multi_init) && ok;
  ok = find("curl_multi_cleanup", f.multi_cleanup) && ok;
  ok = find("curl_multi_add_handle", f.multi_add_handle) && ok;
  ok = find("curl_multi_remove_handle", f.multi_remove_handle) && ok;
  ok = find("curl_multi_perform", f.multi_perform) && ok;
  ok = find("curl_multi_poll", f.multi_poll) && ok;
  ok = find("curl_multi_wakeup", f.multi_wakeup) && ok;
  ok = find("curl_multi_info_read", f.multi_info_read) && ok;
  ok = find("curl_multi_strerror", f.multi_strerror) && ok;
  ok = find("curl_easy_init", f.easy_init) && ok;
  ok = find("curl_easy_cleanup", f.easy_cleanup) && ok;
  ok = find("curl_easy_setopt", f.easy_setopt) && ok;
  ok = find("curl_easy_getinfo", f.easy_getinfo) && ok;
  ok = find("curl_easy_strerror", f.easy_strerror) && ok;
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
  return load_once<CurlLibrary, load>(why);
}

}  // namespace engine
