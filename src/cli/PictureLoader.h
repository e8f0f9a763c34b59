#pragma once
// Pictures for `digitize`: the picture reader over Qt (cli/picture/PictureReader.h) is a
// shared library of its own that is loaded here, on first use, from the program's own folder
// (the build folder) or the installed library folder; every other command starts without Qt.
#include <string>

#include "core/digitizing/RgbImage.h"

namespace rpcli {

// Reads the picture at `path`; rp::Error when the reader library is missing or the file is
// no picture it can read.
rp::RgbImage LoadPicture(const std::string& path);

}  // namespace rpcli
