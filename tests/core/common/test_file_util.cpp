/*
 * Saves, re-saves and reads back one file in a scratch folder, so each check builds on the
 * contents and mode the previous step left. The name helpers are checked on plain strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "support_scratch.h"

namespace fs = std::filesystem;
using namespace rp;

TEST(SaveFileAtomically, ReplacesKeepingPermissionsAndLeavesOldFileOnFailure) {
    const ScratchDir scratch;
    const fs::path& dir = scratch.Path();
    std::string path = (dir / "a.txt").string();
    SaveFileAtomically(path, std::string("one"));
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a save that
    // lost the old mode would show below.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    SaveFileAtomically(path, std::string("two"));
    EXPECT_EQ(ReadWholeFile(path), "two");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A writer that fails leaves the old contents and no temporary file behind.
    EXPECT_THROW(SaveFileAtomically(path, [](std::ostream&) { throw Error("boom"); }), Error);
    EXPECT_EQ(ReadWholeFile(path), "two");
    // The iterator skips "." and ".." but does list hidden names, so a count of 1 means a.txt is
    // alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder that does not exist: an error naming the file.
    std::string missing = (dir / "no" / "b.txt").string();
    try {
        SaveFileAtomically(missing, std::string("x"));
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
    }
    EXPECT_THROW(ReadWholeFile(missing), Error);
    EXPECT_THROW(ReadWholeFile(dir.string()), Error);
    fs::remove_all(dir);
}

TEST(FileNames, ExtensionAndBaseName) {
    // The extension comes back lowered with its dot; the base name keeps its case.
    EXPECT_EQ(LowerExtension("/a/b/Prof.DA3"), ".da3");
    EXPECT_EQ(LowerExtension("noext"), "");
    EXPECT_EQ(BaseNameWithoutExtension("/a/b/Prof.DA3"), "Prof");
}
