/*
 * Turns an image file into an RgbImage by calling a reader function that is looked up in a shared
 * library at run time. The lookup runs once, on the first load, and its result, found or not, is
 * kept for the rest of the process. Each load then calls through that pointer and turns a failure
 * into rp::Error.
 */
#include "cli/PictureLoader.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "core/common/Error.h"
#include "core/common/ShippedFiles.h"

namespace rpcli {

namespace {

using TReadPicture = bool (*)(const char*, rp::RgbImage*, std::string*);

constexpr const char* kLibrary = "librprofile-picture.so";

// The reader, looked for only where this program was built or installed (never on a search
// path the environment could change).
TReadPicture Reader() {
    static TReadPicture read = [] {
        namespace fs = std::filesystem;
        const std::string folder = rp::ProgramFolder();
        if (folder.empty()) return TReadPicture(nullptr);
        const std::vector<fs::path> candidates = {
            fs::path(folder) / kLibrary,
            (fs::path(folder) / RPROFILE_PICTURE_FROM_BIN / kLibrary).lexically_normal()};
        for (const fs::path& p : candidates) {
            // RTLD_NOW resolves the library's symbols here, so one with unmet dependencies is
            // skipped instead of failing in the middle of a read. On success the handle stays
            // open, because the returned pointer leads into the library's code.
            void* lib = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!lib) continue;
            if (void* f = dlsym(lib, "rprofile_read_picture"))
                return reinterpret_cast<TReadPicture>(f);
            dlclose(lib);
        }
        return TReadPicture(nullptr);
    }();
    return read;
}

}  // namespace

rp::RgbImage LoadPicture(const std::string& path) {
    TReadPicture read = Reader();
    if (!read)
        throw rp::Error(std::string("cannot read pictures: the picture reader ") + kLibrary +
                        " is not installed beside rprofile-cli");
    rp::RgbImage out;
    std::string error;
    if (!read(path.c_str(), &out, &error)) throw rp::Error(error);
    return out;
}

}  // namespace rpcli
