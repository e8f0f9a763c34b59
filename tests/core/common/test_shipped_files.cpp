// Where the program looks for its shipped folders: beside itself, in the installed share
// folder, then in the source tree, in that order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/ShippedFiles.h"

TEST(ShippedFiles, BesideTheProgramThenInstalledThenTheSourceTree) {
    const std::string source =
        std::filesystem::path(RPROFILE_TEST_DATA).parent_path().parent_path();
    EXPECT_EQ(rp::ShippedFolders("doc", "/opt/rp/bin"),
              (std::vector<std::string>{"/opt/rp/bin/doc", "/opt/rp/share/rprofile/doc",
                                        source + "/doc"}));
    EXPECT_EQ(rp::ShippedFolders("data", ""), std::vector<std::string>{source + "/data"});
    // The source tree's folders are there, so a program run from its build folder finds them.
    EXPECT_TRUE(std::filesystem::exists(rp::ShippedFolders("data", "").back() + "/system"));
    EXPECT_TRUE(std::filesystem::exists(rp::ProgramFolder() + "/test_core_common"));
}
