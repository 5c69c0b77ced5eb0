#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Runs the local HTTPS results server (build/lumbora-results-server) for a test, on a free
// loopback port, with a certificate from the test CA of tools/make-test-ca.sh. Give the app
//   --feed-base server.base_url() --ca-file server.ca_file()
// and read what it asked for with requests(). The server stops when this object goes.
namespace testing_support {

class ResultsServer {
 public:
  enum class Certificate {
    trusted,     // 127.0.0.1 and localhost, signed by the test CA
    other_host,  // signed by the test CA, but for another host name only
    unknown_ca,  // 127.0.0.1, signed by a CA the app does not know
  };
  struct Options {
    // Folder of JSON files named like the cache files; empty: the server's default data set
    // (a few draws newer than the seeds).
    std::filesystem::path data{};
    Certificate certificate = Certificate::trusted;
    // Extra server flags, e.g. {"--status", "/lumbora/hotcoldnumber.php", "500"}.
    std::vector<std::string> faults{};
  };

  ResultsServer();  // default options
  explicit ResultsServer(Options options);
  ~ResultsServer();
  ResultsServer(const ResultsServer&) = delete;
  ResultsServer& operator=(const ResultsServer&) = delete;

  int port() const;
  std::string base_url() const;  // "https://127.0.0.1:PORT"
  // Request targets (path and query as sent), in arrival order.
  std::vector<std::string> requests() const;
  // Lets go of the answers a {"--hold", target} fault holds (and of those still to come), so
  // that a test decides when a held answer arrives instead of racing a delay against the clock.
  void release(const std::string& target);
  // Waits until at least `count` requests have arrived; false when the time ran out.
  bool wait_for_requests(size_t count, std::chrono::milliseconds max = std::chrono::seconds(10));

  // The test CA (the one to trust) and the folder with all the test certificates.
  static std::filesystem::path ca_file();
  static std::filesystem::path certificate_dir();
  // The data set the server answers with by default.
  static std::filesystem::path default_data_dir();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
