#pragma once
// File helpers shared by every writer and reader of the core.
#include <cstddef>
#include <string>

#include "core/common/AtomicSave.h"  // the saves: SaveFileAtomically, SaveNewFile

namespace rp {

// Reads a whole regular file (opening never blocks: a FIFO or a device is refused at once);
// raises rp::Error naming the file when it is missing, a directory, not a regular file or
// unreadable. `maxBytes` bounds what is read (larger files raise an error).
std::string ReadWholeFile(const std::string& path, size_t maxBytes = size_t(1) << 31);

// Extension of a file name in lower case with the dot (".da3"), empty when there is none.
std::string LowerExtension(const std::string& path);
// File name without folder and extension.
std::string BaseNameWithoutExtension(const std::string& path);

}  // namespace rp
