/*
 * Loads a regular file into memory in one piece, under a size limit, and takes file names apart as
 * plain text.
 */
#include "core/common/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/common/ReadableFile.h"

namespace fs = std::filesystem;

namespace rp {

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
    TReadableFile file(path);  // regular files only; opening never blocks
    if (file.Size() > maxBytes) throw Error(Tr("Файл \"%1\" слишком велик", path));
    std::string data(static_cast<size_t>(file.Size()), '\0');
    size_t have = 0;
    // One read may return fewer bytes than asked for, so the loop goes on until the buffer is full
    // or a read returns 0. Bytes added to the file meanwhile are not picked up.
    while (have < data.size()) {
        size_t got = file.Read(&data[have], data.size() - have);
        if (got == 0) break;  // the file became shorter while it was read
        have += got;
    }
    data.resize(have);
    return data;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    // Bytes outside A-Z stay as they are, so non-ASCII letters keep their case.
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string BaseNameWithoutExtension(const std::string& path) {
    return fs::path(path).stem().string();
}

}  // namespace rp
