/*
 * Locates the running program through Linux's /proc/self/exe link and builds from its folder a
 * list of places where shipped folders may be. The list is not checked against the disk, so the
 * caller tries the entries in order.
 */
#include "core/common/ShippedFiles.h"

#include <filesystem>
#include <system_error>

#include "core/common/InstallLayout.h"

namespace rp {

namespace fs = std::filesystem;

namespace {

// Whether `folder` lies in `tree` (both made absolute and normal first).
bool IsWithin(const fs::path& folder, const fs::path& tree) {
    const fs::path f = folder.lexically_normal(), t = tree.lexically_normal();
    auto fi = f.begin();
    for (auto ti = t.begin(); ti != t.end(); ++ti, ++fi) {
        if (ti->empty()) continue;  // the trailing separator of "build/"
        // Whole path components are compared, so /p/build2 does not count as within /p/build.
        if (fi == f.end() || *fi != *ti) return false;
    }
    return true;
}

}  // namespace

std::string ProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> ShippedFolders(const std::string& name, const std::string& programFolder) {
    std::vector<std::string> r;
    if (programFolder.empty()) return r;
    r.push_back((fs::path(programFolder) / name).string());
    r.push_back(
        (fs::path(programFolder) / RPROFILE_SHARE_FROM_BIN / name).lexically_normal().string());
    std::error_code ec;
    // Resolving symbolic links on both sides lets two spellings of one folder compare equal.
    const fs::path build = fs::weakly_canonical(RPROFILE_BUILD_TREE, ec);
    if (!ec && IsWithin(fs::weakly_canonical(programFolder, ec), build))
        r.push_back((fs::path(RPROFILE_SOURCE_TREE) / name).string());
    return r;
}

}  // namespace rp
