/*
 * Serves a font file to SDL_ttf through an SDL_RWops whose callbacks work on a FileStream.
 * open_font_file chooses by size between holding the whole file in memory and keeping a few blocks
 * of it. A read goes from stream_read to FileStream::read, which copies from memory, from the
 * blocks or straight from the file. The position is kept in the stream alone, as pread neither
 * uses nor moves the descriptor's own. stream_close ends the life of the descriptor, the stream
 * and the SDL_RWops together.
 */
#include "engine/render/font_file.hpp"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace engine::render {

namespace {

struct FileStream {
  static constexpr size_t kBlock = 16 * 1024;
  static constexpr size_t kBlocks = 8;
  struct Block {
    Sint64 start = -1;  // none
    size_t size = 0;    // less than kBlock at the end of the file
    // The value of `reads` at the last use; 0 in a block never filled, so those are taken first.
    uint64_t used = 0;
    std::array<char, kBlock> bytes;
  };

  int fd = -1;
  Sint64 size = 0;
  Sint64 at = 0;
  std::vector<char> whole;  // a file no larger than the blocks, read at once
  // Null means the file is in `whole`; read tells the two cases apart by this.
  std::unique_ptr<std::array<Block, kBlocks>> blocks;  // for a larger one
  uint64_t reads = 0;

  // Reads up to `n` bytes at `offset` straight from the file; fewer at its end or on an error.
  size_t read_file(char* out, size_t n, Sint64 offset) const {
    size_t got = 0;
    while (got < n) {
      const ssize_t r = pread(fd, out + got, n - got, offset + static_cast<Sint64>(got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    return got;
  }

  // The block starting at `start`, read now unless it is kept; null when it cannot be read.
  const Block* block(Sint64 start) {
    // Counts lookups, not system calls: it is the clock that shows which block was used longest
    // ago.
    ++reads;
    Block* oldest = &(*blocks)[0];
    for (Block& b : *blocks) {
      if (b.start == start) {
        b.used = reads;
        return &b;
      }
      if (b.used < oldest->used) oldest = &b;
    }
    // Marked empty before its bytes are overwritten, so a failed read cannot leave the old start
    // on changed contents.
    oldest->start = -1;
    oldest->size = read_file(oldest->bytes.data(), kBlock, start);
    if (oldest->size == 0) return nullptr;
    oldest->start = start;
    oldest->used = reads;
    return oldest;
  }

  // Leaves `at` alone; stream_read advances it by what this returns.
  size_t read(char* out, size_t n) {
    if (!blocks) {
      if (at >= size) return 0;
      n = std::min(n, static_cast<size_t>(size - at));
      std::memcpy(out, whole.data() + at, n);
      return n;
    }
    if (n >= kBlock) return read_file(out, n, at);
    size_t got = 0;
    while (got < n) {
      const Sint64 pos = at + static_cast<Sint64>(got);
      // Rounds down to a block boundary. Ten bytes at 16380 take 4 from the block at 0, then 6
      // from the block at 16384.
      const Sint64 start = pos - pos % static_cast<Sint64>(kBlock);
      const Block* b = block(start);
      const size_t skip = static_cast<size_t>(pos - start);
      // A short block is the file's end: nothing lies at or past its size, so the read stops with
      // what it has.
      if (!b || b->size <= skip) break;
      const size_t take = std::min(n - got, b->size - skip);
      std::memcpy(out + got, b->bytes.data() + skip, take);
      got += take;
    }
    return got;
  }
};

FileStream& stream_of(SDL_RWops* rw) {
  return *static_cast<FileStream*>(rw->hidden.unknown.data1);
}

Sint64 stream_size(SDL_RWops* rw) {
  return stream_of(rw).size;
}

Sint64 stream_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  FileStream& s = stream_of(rw);
  const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.at : s.size;
  // A position past the end is allowed, and reads there give 0.
  if (base + offset < 0) return SDL_SetError("font: seek before the start of the file");
  return s.at = base + offset;
}

size_t stream_read(SDL_RWops* rw, void* out, size_t size, size_t count) {
  FileStream& s = stream_of(rw);
  if (size == 0 || count > SIZE_MAX / size) return 0;
  const size_t got = s.read(static_cast<char*>(out), size * count);
  s.at += static_cast<Sint64>(got);
  // Counts whole items, though the position moves by bytes: 10 bytes left for three items of 4
  // give 2, and `at` moves by 10.
  return got / size;
}

size_t stream_write(SDL_RWops*, const void*, size_t, size_t) {
  return 0;
}

int stream_close(SDL_RWops* rw) {
  FileStream* s = &stream_of(rw);
  ::close(s->fd);
  delete s;
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

SDL_RWops* open_font_file(const std::string& file) {
  auto stream = std::make_unique<FileStream>();
  stream->fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (stream->fd < 0 || fstat(stream->fd, &info) != 0) {
    // The message is made before close, which could change errno.
    SDL_SetError("%s", std::strerror(errno));
    if (stream->fd >= 0) ::close(stream->fd);
    return nullptr;
  }
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    ::close(stream->fd);
    return nullptr;
  }
  stream->size = static_cast<Sint64>(info.st_size);
  // The limit is 8 blocks of 16384 bytes, 131072 in all; a file of exactly that size is still read
  // whole.
  if (stream->size > static_cast<Sint64>(FileStream::kBlock * FileStream::kBlocks)) {
    // Default-initialised: a block's bytes are written before they are read.
    stream->blocks.reset(new std::array<FileStream::Block, FileStream::kBlocks>);
  } else {
    stream->whole.resize(static_cast<size_t>(std::max<Sint64>(stream->size, 0)));
    if (stream->read_file(stream->whole.data(), stream->whole.size(), 0) != stream->whole.size()) {
      SDL_SetError("%s", "font: the file could not be read whole");
      ::close(stream->fd);
      SDL_FreeRW(rw);
      return nullptr;
    }
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  // Released only after the last failure return. Until then the unique_ptr frees the stream, but
  // the descriptor has to be closed by hand on each way out.
  rw->hidden.unknown.data1 = stream.release();
  rw->size = stream_size;
  rw->seek = stream_seek;
  rw->read = stream_read;
  rw->write = stream_write;
  rw->close = stream_close;
  return rw;
}

}  // namespace engine::render
