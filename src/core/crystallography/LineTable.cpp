/*
 * Looks for a file in a list of folders, translates the notes of a line table for display and
 * selects the records of one element. FindSystemFile tries the paths of SystemFileCandidates in
 * turn, and ShowLineNotes makes the cursor pass its notes through LineNoteText. LineRecords
 * returns record numbers of the table, not copies of the records.
 */
#include "core/crystallography/LineTable.h"

#include <filesystem>
#include <system_error>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/Language.h"
#include "core/common/TextCodec.h"

namespace rp {

namespace {

int FieldOf(const IDbfStore& t, std::string_view name) {
    for (int i = 0; i < t.FieldCount(); ++i)
        if (AsciiLower(t.Field(i).Name) == AsciiLower(name)) return i;
    return -1;
}

}  // namespace

std::vector<std::string> SystemFileCandidates(const std::string& relative,
                                              const std::vector<std::string>& folders) {
    std::vector<std::string> r;
    for (const std::string& f : folders)
        if (!f.empty())
            r.push_back((std::filesystem::path(f) / relative).lexically_normal().string());
    return r;
}

std::string FindSystemFile(const std::string& relative, const std::vector<std::string>& folders) {
    for (const std::string& c : SystemFileCandidates(relative, folders)) {
        // With an error code the test does not throw on a path that cannot be examined; the search
        // goes on to the next folder.
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return {};
}

std::string LineNoteText(std::string_view stored) {
    return Tr(stored);
}

void ShowLineNotes(TDbfCursor& cursor) {
    cursor.SetShownText(kLineNoteField,
                        [](std::string_view stored) { return LineNoteText(stored); });
}

std::vector<int> LineRecords(const IDbfStore& table, std::string_view element) {
    std::vector<int> r;
    long long z = 0;
    const bool byNumber = !element.empty() && TryParseInteger(element, z);
    // −1 stands for no filter here, which is why a missing field has to raise its error before the
    // loop.
    const int field = element.empty() ? -1 : FieldOf(table, byNumber ? "Z" : "ELEMENT");
    if (!element.empty() && field < 0)
        throw Error(Tr("В таблице нет поля %1", byNumber ? "Z" : "ELEMENT"));
    const std::string want = AsciiLower(element);
    for (int i = 0; i < table.RecordCount(); ++i) {
        if (table.IsDeleted(i)) continue;
        if (field >= 0) {
            const std::string v = table.Value(i, field);
            if (byNumber) {
                double d = 0;
                // A record whose Z cannot be read as a number is passed over without an error.
                if (!DbfNumericValue(v, d) || d != double(z)) continue;
            } else if (AsciiLower(v) != want) {
                continue;
            }
        }
        r.push_back(i);
    }
    return r;
}

}  // namespace rp
