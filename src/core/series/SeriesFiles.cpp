/*
 * Lists the profile files of a folder in natural name order and loads a single one into an array.
 * The listing and the loading ask the same extension lookup, so a listed file is one the loader
 * accepts by its extension.
 */
#include "core/series/SeriesFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/common/Error.h"
#include "core/common/Language.h"
#include "core/formats/ProfileFormats.h"

namespace fs = std::filesystem;

namespace rp {

namespace {

bool IsDigit(char c) {
    // The cast matters for bytes above 127, which may be negative as char and are not valid input
    // to isdigit.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei])) ++ei;
            while (ej < b.size() && IsDigit(b[ej])) ++ej;
            // Leading zeros do not count; then the longer run is the larger number.
            size_t si = i, sj = j;
            while (si + 1 < ei && a[si] == '0') ++si;
            while (sj + 1 < ej && b[sj] == '0') ++sj;
            // With zeros skipped, "007" against "10" is a run of 1 against 2, so 7 comes first
            // without converting to an integer that could overflow.
            if (ei - si != ej - sj) return ei - si < ej - sj;
            const int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0) return c < 0;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Reached by names equal up to leading zeros, such as "p01" and "p1"; the plain order keeps
    // them from counting as equivalent.
    return a < b;
}

std::vector<std::string> SeriesFilesInFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) throw Error(Tr("Не удалось прочитать папку \"%1\": %2", folder, ec.message()));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) throw Error(Tr("Не удалось прочитать папку \"%1\": %2", folder, ec.message()));
        std::error_code kind;
        // An entry whose type cannot be determined counts as not regular and is skipped, without
        // ending the listing.
        if (!it->is_regular_file(kind)) continue;
        const std::string path = it->path().string();
        if (HasReaderForExtension(path)) files.push_back(path);
    }
    // Directory iteration has no specified order; comparing file names alone leaves the folder's
    // own digits out.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        return NaturalLess(fs::path(a).filename().string(), fs::path(b).filename().string());
    });
    return files;
}

void LoadSeriesPattern(TKV_GetXY& xy, const std::string& file) {
    if (!HasReaderForExtension(file))
        throw Error(Tr("Нет чтения для файлов с расширением \"%1\": %2",
                       fs::path(file).extension().string(), file));
    LoadByExtension(xy, file);
    if (xy.Count() == 0) throw Error(Tr("В файле нет точек: %1", file));
}

}  // namespace rp
