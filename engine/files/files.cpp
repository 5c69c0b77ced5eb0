/*
 * Does the app's file work directly on POSIX calls, so that a crash or another running instance
 * does not leave a half-written file under its real name. Reads and mappings both pass through
 * open_regular, which vets the file before and after opening it. Replacements go through
 * FileReplacement, whose descriptor, temporary name and failure text together say which stage it
 * is in: begin, append, finish, commit. FolderClaim tells a run whether it is alone in a folder,
 * which must be known before remove_stale_temporaries is called there. Descriptors, mappings and
 * temporary names have one owner each, and moving an owner empties the one moved from.
 */
#include "engine/files/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/core/prefault.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) {
  return std::generic_category().message(error);
}

// A descriptor closed when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

fs::path default_documents_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "lumbora";
  // A relative HOME is ignored, as a relative XDG_DATA_HOME is: the folder would move with
  // the directory the app was started from.
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    // The account's entry supplies the home folder when HOME cannot; a user id without an entry
    // falls back to /tmp.
    const passwd* entry = getpwuid(getuid());
    home = entry != nullptr ? entry->pw_dir : "/tmp";
  }
  return fs::path(home) / ".local" / "share" / "lumbora";
}

// Walks the path from its root, making each missing part in turn, so only folders made here get
// mode 0700 and existing ones keep theirs. An empty path gives false.
bool ensure_private_dir(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::path partial;
  for (const auto& part : dir) {
    partial /= part;
    if (fs::is_directory(partial, ec)) continue;
    // EEXIST is let through because another process may have made the folder since the check
    // above. If something other than a folder has the name, the last is_directory call gives
    // false.
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(dir, ec);
}

bool exists_at(const fs::path& path) {
  struct stat info {};
  // lstat does not follow links, so a dangling link counts as present. Failures other than ENOENT
  // count as present too: the name is not known to be free.
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

namespace {

// Opens a regular file to read it whole, up to `max_bytes`: its descriptor and size, or why not
// in `read`.
bool open_regular(const fs::path& file, size_t max_bytes, Fd& in, size_t& size, FileRead& read) {
  auto fail = [&](FileRead::Status status, std::string reason) {
    read.status = status;
    read.reason = std::move(reason);
    return false;
  };
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    const int error = errno;
    // stat follows links and exists_at does not, so a link to nothing is reported as unreadable
    // rather than missing.
    return fail(error == ENOENT && !exists_at(file) ? FileRead::Status::missing
                                                    : FileRead::Status::unreadable,
                errno_text(error));
  }
  if (!S_ISREG(info.st_mode)) return fail(FileRead::Status::not_regular, "not a regular file");
  // Non-blocking, and checked again once open: what is there may have changed since the stat,
  // and opening a FIFO for reading would otherwise wait for a writer for good.
  in.fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in.fd < 0) return fail(FileRead::Status::unreadable, errno_text(errno));
  if (::fstat(in.fd, &info) != 0) return fail(FileRead::Status::unreadable, errno_text(errno));
  // This second check is made on the descriptor itself, so what it finds holds for the file that
  // will be read, whatever the path names by now. The size is taken from the same fstat.
  if (!S_ISREG(info.st_mode)) return fail(FileRead::Status::not_regular, "not a regular file");
  size = static_cast<size_t>(info.st_size);
  if (size > max_bytes) {
    return fail(FileRead::Status::too_big,
                std::to_string(size) + " bytes, more than " + std::to_string(max_bytes));
  }
  return true;
}

}  // namespace

FileRead read_regular_file(const fs::path& file, size_t max_bytes, size_t spare) {
  FileRead read;
  Fd in;
  size_t size = 0;
  if (!open_regular(file, max_bytes, in, size, read)) return read;
  auto fail = [&](FileRead::Status status, std::string reason) {
    read.status = status;
    read.reason = std::move(reason);
    // The lambda holds read by reference, so a plain return would copy the bytes; the move avoids
    // that. Bytes read before the failure may still be in the result, so callers must go by its
    // status.
    return std::move(read);
  };
  // Reserving first fixes where the buffer lies, so the appends below stay in it as long as the
  // file has not grown beyond size + spare.
  read.bytes.reserve(size + spare);
  prefault(read.bytes.data(), size + spare);
  char buffer[1 << 16];
  // Reads until end of file rather than for the size found at opening, since the file may have
  // become shorter or longer in between.
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(FileRead::Status::unreadable, errno_text(errno));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (read.bytes.size() + static_cast<size_t>(n) > max_bytes)
      return fail(FileRead::Status::too_big, "more than " + std::to_string(max_bytes) + " bytes");
    read.bytes.append(buffer, static_cast<size_t>(n));
  }
  read.status = FileRead::Status::ok;
  return read;
}

MappedFile map_regular_file(const fs::path& file, size_t max_bytes) {
  FileRead why;
  Fd in;
  size_t size = 0;
  // An empty file is turned away here because mmap refuses a length of zero. The descriptor closes
  // on return, which leaves the mapping intact.
  if (!open_regular(file, max_bytes, in, size, why) || size == 0) return {};
  // Its pages are in the page cache, or read into it now: mapped at once, none copied.
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in.fd, 0);
  if (at == MAP_FAILED) return {};
  MappedFile mapped;
  mapped.at_ = at;
  mapped.size_ = size;
  return mapped;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : at_(std::exchange(other.at_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // The mapping held so far must be released before its address is overwritten; the
    // self-assignment test keeps that from unmapping the very pages being kept.
    if (at_) ::munmap(at_, size_);
    at_ = std::exchange(other.at_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (at_) ::munmap(at_, size_);
}

std::optional<std::string> read_file(const fs::path& file, size_t max_bytes) {
  FileRead read = read_regular_file(file, max_bytes);
  if (!read) return std::nullopt;
  return std::move(read.bytes);
}

namespace {

// A write may take fewer bytes than offered: if 4 of 10 go out, the loop goes round again with the
// remaining 6. On failure errno is left for the caller's message.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Makes a rename in the folder last through a crash. Nothing is reported on failure, since the new
// file is already in place by then.
void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr std::string_view kTemporaryTail = "XXXXXX";  // what mkstemp fills in

}  // namespace

// The temporary file sits in the target's own folder because rename cannot cross file systems. For
// "save.db" the pattern is ".save.db.XXXXXX", which mkstemp fills in place and creates with mode
// 0600. Its name is kept only on success, so the destructor never unlinks a file that was not made
// here.
FileReplacement FileReplacement::begin(const fs::path& file) {
  FileReplacement r;
  r.file_ = file;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::string temp =
      (folder / ("." + file.filename().string() + "." + std::string(kTemporaryTail))).string();
  r.fd_ = ::mkstemp(temp.data());
  if (r.fd_ < 0)
    r.failure_ = "cannot make a temporary file: " + errno_text(errno);
  else
    r.temporary_ = std::move(temp);
  return r;
}

// The results of the steps can be ignored: the first failure is remembered, the later steps then
// do nothing, and commit() reports it.
FileReplacement FileReplacement::write(const fs::path& file, std::string_view bytes) {
  FileReplacement r = begin(file);
  r.append(bytes);
  r.finish();
  return r;
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      temporary_(std::exchange(other.temporary_, {})),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      sent_(other.sent_),
      failure_(std::move(other.failure_)) {}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

// Keeps the first reason, as later ones only follow from it. Afterwards the descriptor is -1, the
// temporary name empty and the reason set, which is the state append(), finish() and commit() test
// for.
void FileReplacement::fail(std::string why) {
  if (failure_.empty()) failure_ = std::move(why);
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(std::exchange(temporary_, {}).c_str());
}

namespace {
// How much is gathered in the page cache before the disk is set to writing it.
constexpr size_t kWriteBackStep = 256u << 10;
}  // namespace

bool FileReplacement::append(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (!write_all(fd_, bytes)) {
    fail("cannot write: " + errno_text(errno));
    return false;
  }
  size_ += bytes.size();
#ifdef __linux__
  // With appends of 100000 bytes, the third brings 300000 unsent bytes, past the step of 262144,
  // so the range from 0 to 300000 is started and sent_ becomes 300000. The next start comes at
  // 600000.
  if (size_ - sent_ >= kWriteBackStep) {
    // Only starts the writing: it goes on while more arrives, and finish() waits for it.
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(size_ - sent_),
                      SYNC_FILE_RANGE_WRITE);
    sent_ = size_;
  }
#endif
  return true;
}

bool FileReplacement::finish() {
  // No open descriptor means either finished or failed, and the reason tells which; calling again
  // after success is therefore harmless.
  if (fd_ < 0) return failure_.empty();
  if (::fsync(fd_) != 0) {
    fail("cannot flush to disk: " + errno_text(errno));
    return false;
  }
  // The descriptor is given up before the result is known, so neither fail() nor the destructor
  // closes the same number twice.
  if (::close(std::exchange(fd_, -1)) != 0) {
    fail("cannot write: " + errno_text(errno));
    return false;
  }
  return true;
}

FileResult FileReplacement::commit() {
  if (temporary_.empty() || !finish())
    return FileResult::failed(failure_.empty() ? "already committed" : failure_);
  // Taking the name out first keeps the destructor from unlinking it after the rename, and makes a
  // second commit() fail.
  const std::string temp = std::exchange(temporary_, {});
  if (::rename(temp.c_str(), file_.c_str()) != 0) {
    // The message is built before the unlink, which could change errno.
    const std::string failure = "cannot rename into place: " + errno_text(errno);
    ::unlink(temp.c_str());
    return FileResult::failed(failure);
  }
  sync_folder(file_.has_parent_path() ? file_.parent_path() : fs::path("."));
  return FileResult::done();
}

FileResult replace_file_atomically(const fs::path& file, std::string_view bytes) {
  return FileReplacement::write(file, bytes).commit();
}

// For the name "a.db", ".a.db.Xy12Zq" matches: 4 + 2 + 6 = 12 characters. The length test comes
// first because it keeps the indexing below in range.
bool is_temporary_of(std::string_view entry, std::string_view name) {
  // "." NAME "." and six characters of mkstemp's alphabet.
  if (entry.size() != name.size() + 2 + kTemporaryTail.size()) return false;
  if (entry[0] != '.' || entry.substr(1, name.size()) != name || entry[name.size() + 1] != '.')
    return false;
  for (char c : entry.substr(name.size() + 2)) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::vector<std::string> remove_stale_temporaries(const fs::path& folder,
                                                  std::span<const std::string_view> names) {
  std::vector<std::string> removed;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return removed;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    bool ours = false;
    for (std::string_view name : names) ours = ours || is_temporary_of(entry_name, name);
    if (!ours) continue;
    struct stat info {};
    // Links are not followed, so a link with a matching name is left alone. Working from the open
    // folder's descriptor keeps the check and the removal in the same folder even if its path is
    // renamed meanwhile.
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
      continue;
    if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) removed.emplace_back(entry_name);
  }
  ::closedir(dir);
  return removed;
}

namespace {
// flock without waiting, tried again for up to a second while another run holds what is
// asked for.
bool lock_within_a_second(int fd, int operation) {
  // 100 tries with 10 ms between them make up the second. Errors other than a held lock or an
  // interruption end it at once, as waiting would not help.
  for (int tries = 0; tries < 100; ++tries) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    ::usleep(10000);
  }
  return false;
}
}  // namespace

FolderClaim FolderClaim::take(const fs::path& folder) {
  FolderClaim claim;
  // The lock lasts as long as this open descriptor. Close-on-exec keeps a program started by the
  // app from inheriting it and holding the folder after the run ends.
  claim.fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (claim.fd_ < 0) {
    claim.failure_ = "cannot open the folder: " + errno_text(errno);
    return claim;
  }
  // Alone: no other run holds a share. The lock then becomes a share like the others' (a
  // second run waits here only while a first is at its start, and for a second at most).
  claim.alone_ = ::flock(claim.fd_, LOCK_EX | LOCK_NB) == 0;
  if (lock_within_a_second(claim.fd_, LOCK_SH)) return claim;
  claim.failure_ = "cannot lock the folder: " + errno_text(errno);
  // Without the share, later runs could not see this one, so it must not pass for alone even if
  // the exclusive lock was granted a moment ago.
  claim.alone_ = false;
  ::close(std::exchange(claim.fd_, -1));
  return claim;
}

FolderClaim::FolderClaim(FolderClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      alone_(other.alone_),
      failure_(std::move(other.failure_)) {}

FolderClaim::~FolderClaim() {
  if (fd_ >= 0) ::close(fd_);
}

FileResult rename_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return FileResult::done();
  const int error = errno;
  // Only these two errors mean that the flag or the call is not supported; others, such as EEXIST
  // for a taken name, are the real answer.
  if (error != EINVAL && error != ENOSYS) return FileResult::failed(errno_text(error));
  // A file system without that rename: a hard link never replaces anything either.
  if (::link(from.c_str(), to.c_str()) != 0) return FileResult::failed(errno_text(errno));
  // If the old name cannot be removed, the new one is taken back so that the file does not stay
  // under both.
  if (::unlink(from.c_str()) != 0) {
    const int unlink_error = errno;
    ::unlink(to.c_str());
    return FileResult::failed(errno_text(unlink_error));
  }
  return FileResult::done();
}

std::optional<fs::path> move_aside(const fs::path& file, std::string& reason) {
  constexpr int kMostCopies = 1000;
  for (int n = 1; n <= kMostCopies; ++n) {
    fs::path aside = file;
    // += extends the file name itself where / would add a path part: "save.db" gives
    // "save.db.bad", then "save.db.bad.2".
    aside += n == 1 ? ".bad" : ".bad." + std::to_string(n);
    FileResult moved = rename_without_replacing(file, aside);
    if (moved) return aside;
    // A taken name moves on to the next number. If the name is free, the rename failed for another
    // reason, such as a missing source, which further names would not cure.
    if (exists_at(aside)) continue;
    reason = moved.reason();
    return std::nullopt;
  }
  reason = "every name up to .bad." + std::to_string(kMostCopies) + " is taken";
  return std::nullopt;
}

}  // namespace engine
