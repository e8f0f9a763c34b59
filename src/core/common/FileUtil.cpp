#include "core/common/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include "core/common/Error.h"

namespace fs = std::filesystem;

namespace rp {

namespace {

std::string TempNameBeside(const std::string& path) {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path p(path);
    std::string name = "." + p.filename().string() + ".tmp" + std::to_string(rng() % 1000000);
    return (p.parent_path() / name).string();
}

[[noreturn]] void FailWrite(const std::string& path, const std::string& why) {
    throw Error("Не удалось записать файл \"" + path + "\": " + why);
}

// The file a save replaces: a symbolic link is followed (the save replaces the file it points
// to, and the link stays), also through a chain of links.
std::string FollowLinks(const std::string& path) {
    fs::path p(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) return p.string();
        fs::path target = fs::read_symlink(p, ec);
        if (ec) FailWrite(path, ec.message());
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    FailWrite(path, std::strerror(ELOOP));
}

}  // namespace

void SaveFileAtomically(const std::string& named, const std::function<void(std::ostream&)>& write) {
    std::error_code ec;
    if (fs::is_directory(named, ec)) FailWrite(named, "это папка");
    const std::string path = FollowLinks(named);
    std::string tmp = TempNameBeside(path);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) FailWrite(named, std::strerror(errno));
        try {
            write(out);
        } catch (...) {
            out.close();
            fs::remove(tmp, ec);
            throw;
        }
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            FailWrite(named, "ошибка записи (нет места на диске?)");
        }
    }
    // A replaced file keeps its permissions.
    fs::file_status old = fs::status(path, ec);
    if (!ec && fs::exists(old)) fs::permissions(tmp, old.permissions(), ec);
    ec.clear();
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        FailWrite(named, ec.message());
    }
}

void SaveFileAtomically(const std::string& path, const std::string& bytes) {
    SaveFileAtomically(path, [&](std::ostream& out) { out.write(bytes.data(), bytes.size()); });
}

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
