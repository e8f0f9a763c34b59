#pragma once
// File helpers shared by every writer and reader of the core.
#include <functional>
#include <ostream>
#include <string>

namespace rp {

// Writes a file through a temporary file in the same folder and a rename, so a failed save
// leaves an existing file untouched. `write` fills the stream; any exception it raises is
// passed on after the temporary file is removed. Failure to write raises rp::Error naming the
// file.
void SaveFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write);
void SaveFileAtomically(const std::string& path, const std::string& bytes);

// Reads a whole file; raises rp::Error naming the file when it is missing, a directory or
// unreadable. `maxBytes` bounds what is read (larger files raise an error).
std::string ReadWholeFile(const std::string& path, size_t maxBytes = size_t(1) << 31);

// Extension of a file name in lower case with the dot (".da3"), empty when there is none.
std::string LowerExtension(const std::string& path);
// File name without folder and extension.
std::string BaseNameWithoutExtension(const std::string& path);

}  // namespace rp
