// Saves through symbolic links: the file a link points to is replaced and the link stays (a
// link to a shared data file keeps working after a save); a link that leads nowhere in a
// loop is refused with a message naming the file, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "support_scratch.h"

namespace fs = std::filesystem;
using namespace rp;

TEST(SaveThroughLinks, TheLinkedFileIsReplacedAndTheLinkKept) {
    const ScratchDir scratch;
    const fs::path& dir = scratch.Path();
    fs::create_directories(dir / "shared");
    const fs::path target = dir / "shared" / "profile.tf1";
    SaveFileAtomically(target.string(), std::string("old"));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("shared/profile.tf1", dir / "link.tf1");  // relative
    fs::create_symlink(dir / "link.tf1", dir / "chain.tf1");     // a link to the link

    SaveFileAtomically((dir / "chain.tf1").string(), std::string("new"));
    EXPECT_TRUE(fs::is_symlink(dir / "chain.tf1"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.tf1"));
    EXPECT_EQ(ReadWholeFile(target.string()), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // A link to a file not there yet creates it.
    fs::create_symlink("shared/later.tf1", dir / "later.tf1");
    SaveFileAtomically((dir / "later.tf1").string(), std::string("x"));
    EXPECT_TRUE(fs::is_symlink(dir / "later.tf1"));
    EXPECT_EQ(ReadWholeFile((dir / "shared" / "later.tf1").string()), "x");

    // A loop of links.
    const std::string loop = (dir / "loop.tf1").string();
    fs::create_symlink("loop.tf1", loop);
    try {
        SaveFileAtomically(loop, std::string("y"));
        ADD_FAILURE() << "saved into a loop of links";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(loop), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_symlink(loop));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}
