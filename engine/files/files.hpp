#pragma once
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The app's two folders: the read-only resource directory and the writable documents one.
struct Folders {
  std::filesystem::path resources;
  std::filesystem::path documents;
};

// The outcome of a change to a file: done, or why not (for the log).
class [[nodiscard]] FileResult {
 public:
  static FileResult done() { return FileResult(); }
  static FileResult failed(std::string reason) { return FileResult(std::move(reason)); }
  explicit operator bool() const { return !failed_; }
  const std::string& reason() const { return reason_; }

 private:
  FileResult() = default;
  explicit FileResult(std::string reason) : failed_(true), reason_(std::move(reason)) {}
  bool failed_ = false;
  std::string reason_;
};

// A whole-file read, told apart by why it gave no bytes.
struct FileRead {
  enum class Status {
    ok,
    missing,      // nothing at that path
    not_regular,  // a folder, a FIFO, a device...: never opened for reading
    unreadable,   // there, but it cannot be opened or read (permissions, an I/O error)
    too_big,      // larger than the limit asked for
  };
  Status status = Status::missing;
  std::string bytes;   // the content, when ok
  std::string reason;  // why not, when not ok
  explicit operator bool() const { return status == Status::ok; }
};

// $XDG_DATA_HOME/lumbora, else $HOME/.local/share/lumbora, each only when absolute; else the
// account's home folder's .local/share/lumbora.
std::filesystem::path default_documents_dir();
// Creates the folder (and its parents) with mode 0700 when missing.
[[nodiscard]] bool ensure_private_dir(const std::filesystem::path& dir);
// Whether anything (a file, a folder, a FIFO, a dangling link) has that name.
bool exists_at(const std::filesystem::path& path);
// Reads a regular file whole, up to `max_bytes`, into a string with `spare` bytes of capacity
// past the content (room a parser may read into). Never blocks on a FIFO or a device.
[[nodiscard]] FileRead read_regular_file(const std::filesystem::path& file,
                                         size_t max_bytes = std::numeric_limits<size_t>::max(),
                                         size_t spare = 0);
// A regular file's bytes, mapped read-only for as long as this lives: a large file read once
// without a copy in memory. Only for files that are replaced by renaming a new one into place
// (as replace_file_atomically does), never cut short where they are: a reader of a mapped
// page that a truncation removed would be stopped by the system.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  explicit operator bool() const { return at_ != nullptr; }
  std::string_view bytes() const { return {static_cast<const char*>(at_), size_}; }

 private:
  friend MappedFile map_regular_file(const std::filesystem::path& file, size_t max_bytes);
  void* at_ = nullptr;
  size_t size_ = 0;
};
// Maps a regular file of 1 to `max_bytes` bytes; nothing when it cannot be (missing, not a
// regular file, empty, larger, unreadable), which read_regular_file then explains. Never
// blocks on a FIFO or a device.
[[nodiscard]] MappedFile map_regular_file(const std::filesystem::path& file,
                                          size_t max_bytes = std::numeric_limits<size_t>::max());
// The whole content of a regular file, or nothing when it cannot be read (or is larger than
// `max_bytes`).
[[nodiscard]] std::optional<std::string> read_file(
    const std::filesystem::path& file, size_t max_bytes = std::numeric_limits<size_t>::max());
// Replaces a file atomically: a temporary file ".NAME.XXXXXX" in the same folder, written,
// fsynced, renamed over the old one, then the folder fsynced. A crash leaves the old or the
// new file, whole (and perhaps the temporary file: see remove_stale_temporaries).
FileResult replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);
// replace_file_atomically in steps, so that the bytes can be written as they arrive and while
// the caller is still checking them: begin() makes the temporary file, append() adds to it,
// finish() flushes it; commit() renames it into place and syncs the folder. A replacement
// dropped without commit() removes its temporary file, and the file is left as it was.
class FileReplacement {
 public:
  static FileReplacement begin(const std::filesystem::path& file);
  // begin(), append() and finish() at once.
  static FileReplacement write(const std::filesystem::path& file, std::string_view bytes);
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  ~FileReplacement();
  // Adds bytes at the end; false once anything has failed (then nothing more is written).
  // Every few hundred KiB the disk is set to writing what has come so far, so that finish()
  // is left with little to flush.
  bool append(std::string_view bytes);
  // How many bytes have been appended.
  size_t size() const { return size_; }
  // Flushes the file to disk and closes it (once); false when anything has failed.
  bool finish();
  // Once, finishing first if need be: what replace_file_atomically would have said.
  FileResult commit();

 private:
  FileReplacement() = default;
  void fail(std::string why);
  std::filesystem::path file_;
  std::string temporary_;  // empty once committed or given up
  int fd_ = -1;            // open until finished
  size_t size_ = 0;
  size_t sent_ = 0;      // bytes the disk has been set to writing
  std::string failure_;  // why the temporary file could not be written
};

// Whether `entry` is a name replace_file_atomically gives its temporary file for `name`.
bool is_temporary_of(std::string_view entry, std::string_view name);
// Removes the temporary files a process that died while replacing one of `names` in `folder`
// left behind (regular files only). Returns the names of those removed.
std::vector<std::string> remove_stale_temporaries(const std::filesystem::path& folder,
                                                  std::span<const std::string_view> names);
// A run's share of a folder that other processes (another instance of the app, started on
// the same documents) may be using at the same time: every run holds a shared lock on the
// folder for as long as it lasts, and the run that takes it while no other holds one has it
// to itself (alone()) for its start: only such a run may clear what an earlier run left
// behind (its temporary files), since no other can be writing them. Released when it goes.
class FolderClaim {
 public:
  // Never blocks for long: a lock that cannot be had within a second (the folder's file system
  // has none, say) gives a claim that is not alone, and says why.
  static FolderClaim take(const std::filesystem::path& folder);
  FolderClaim(FolderClaim&& other) noexcept;
  FolderClaim& operator=(FolderClaim&&) = delete;
  FolderClaim(const FolderClaim&) = delete;
  ~FolderClaim();
  // No other run held the folder when this one took it.
  bool alone() const { return alone_; }
  // Why no lock is held, when none is.
  const std::string& failure() const { return failure_; }

 private:
  FolderClaim() = default;
  int fd_ = -1;
  bool alone_ = false;
  std::string failure_;
};

// Renames a file only when nothing has the new name yet.
FileResult rename_without_replacing(const std::filesystem::path& from,
                                    const std::filesystem::path& to);
// Renames `file` to the first free name of NAME.bad, NAME.bad.2, NAME.bad.3... in its folder,
// never replacing anything there. Returns the new path, or nothing (with `reason` set).
[[nodiscard]] std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file,
                                                              std::string& reason);

}  // namespace engine
