#pragma once
#include <string>

struct SDL_RWops;

namespace engine::render {

// The font file as SDL_ttf reads it (handed over with freesrc set). FreeType reads a CJK face
// a few bytes at a time where each glyph is looked up (two offsets, a charstring, a few bytes
// of a table), in a handful of places: the last blocks read are kept, and a small read is
// served from them; a read of a block or more (a whole table) is one pread. Through stdio,
// every read elsewhere in the file had been a seek that dropped the buffer: thousands of
// system calls for the first texts. A file no larger than the blocks (the app's own face, cut
// to its texts) is read whole as it is opened. Null, with SDL's error set, when the file
// cannot be opened or read.
SDL_RWops* open_font_file(const std::string& file);

}  // namespace engine::render
