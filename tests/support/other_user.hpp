#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

// Runs a piece of a test as a user who may not read what the test's own user made. Root reads
// every file whatever its mode, so as root the piece runs in a child process that has dropped
// to the user "nobody"; as anyone else it runs in a child process as that user, and a file of
// mode 0000 is already out of its reach.
namespace testing_support {

struct OtherUser {
  uid_t uid;
  gid_t gid;
};
// Who the piece runs as.
OtherUser other_user();
// Hands a folder over to that user (owner, and mode 0700).
void give_to_other_user(const std::filesystem::path& folder);
// Lets that user into a folder the test made (mode 0755), without giving it away.
void open_to_other_user(const std::filesystem::path& folder);

struct ChildOutcome {
  int exit_code = -1;  // -1 when it died on a signal or could not drop its privileges
  std::string output;  // what the piece returned
};
// Runs `piece` in a child process as other_user() and hands back what it returned.
ChildOutcome run_as_other_user(const std::function<std::string()>& piece);

}  // namespace testing_support
