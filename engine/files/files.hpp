#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The app's two folders: the read-only resource directory and the writable documents one.
struct Folders {
  std::filesystem::path resources;
  std::filesystem::path documents;
};

// $XDG_DATA_HOME/lumbora, else ~/.local/share/lumbora.
std::filesystem::path default_documents_dir();
// Creates the folder (and its parents) with mode 0700 when missing.
bool ensure_private_dir(const std::filesystem::path& dir);
// The whole content of a file, or nothing when it cannot be opened.
std::optional<std::string> read_file(const std::filesystem::path& file);
// Replaces a file atomically: a temporary file in the same folder, written, fsynced, renamed
// over the old one, then the folder fsynced. A crash leaves the old or the new file, whole.
bool replace_file_atomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace engine
