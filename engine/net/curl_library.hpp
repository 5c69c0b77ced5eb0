#pragma once
#include <curl/curl.h>

#include <string>

namespace engine {

// libcurl's functions as the HTTP worker uses them. The library is loaded the first time the
// network is opened, on the worker: its chain of shared libraries (TLS, compression, name
// lookup...) costs a program that has not gone online yet nothing at start.
struct CurlLibrary {
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
};

// The library, loaded and set up (curl_global_init) once per process; null when it cannot be,
// with the reason in `why`. Any thread.
const CurlLibrary* curl_library(std::string& why);

// Settles for the whole process how the libraries of libcurl's chain set themselves up once
// loaded. It sets the environment: call it before any thread but the main one runs.
void prepare_curl_library();

}  // namespace engine
