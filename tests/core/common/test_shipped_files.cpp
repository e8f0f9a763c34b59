// Where the program looks for its shipped folders: beside itself, in the installed share
// folder, and only for a program in its build folder also in the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/ShippedFiles.h"

TEST(ShippedFiles, BesideTheProgramThenInstalledThenTheSourceTreeOfABuild) {
    const std::string source =
        std::filesystem::path(RPROFILE_TEST_DATA).parent_path().parent_path();
    // An installed program never looks in the tree it was built from.
    EXPECT_EQ(rp::ShippedFolders("doc", "/opt/rp/bin"),
              (std::vector<std::string>{"/opt/rp/bin/doc", "/opt/rp/share/rprofile/doc"}));
    EXPECT_EQ(rp::ShippedFolders("data", ""), std::vector<std::string>{});
    // This test program lies in the build folder: the source tree's folders come last, so a
    // program run from its build folder finds them.
    const std::vector<std::string> built = rp::ShippedFolders("data");
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built.back(), source + "/data");
    EXPECT_TRUE(std::filesystem::exists(built.back() + "/system"));
    EXPECT_TRUE(std::filesystem::exists(rp::ProgramFolder() + "/test_core_common"));
}
