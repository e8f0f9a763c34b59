#include "core/common/FileUtil.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/common/Error.h"

namespace fs = std::filesystem;

namespace rp {

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw Error("Не удалось открыть файл \"" + path + "\": это папка");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("Не удалось открыть файл \"" + path + "\": " + std::strerror(errno));
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) throw Error("Не удалось прочитать файл \"" + path + "\"");
    if (static_cast<unsigned long long>(size) > maxBytes)
        throw Error("Файл \"" + path + "\" слишком велик");
    std::string data(static_cast<size_t>(size), '\0');
    in.read(data.data(), size);
    data.resize(static_cast<size_t>(in.gcount()));
    return data;
}

std::string LowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string BaseNameWithoutExtension(const std::string& path) {
    return fs::path(path).stem().string();
}

}  // namespace rp
