/*
 * Builds candidate paths only; whether a folder exists is left to the caller.
 */
#include "core/common/ShippedFiles.h"

#include <filesystem>
#include <system_error>

#include "core/common/InstallLayout.h"

namespace rp {

std::string ProgramFolder() {
    std::error_code ec;
    // Linux keeps this link to the running executable.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::vector<std::string> ShippedFolders(const std::string& name, const std::string& programFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> r;
    if (!programFolder.empty()) {
        r.push_back((fs::path(programFolder) / name).string());
        // Normalising resolves ".." as text, without touching the disk: /usr/bin with
        // ../share/rprofile and doc gives /usr/share/rprofile/doc.
        r.push_back(
            (fs::path(programFolder) / RPROFILE_SHARE_FROM_BIN / name).lexically_normal().string());
    }
    r.push_back((fs::path(RPROFILE_SOURCE_TREE) / name).string());
    return r;
}

}  // namespace rp
