#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/FileDialogs.h"

using namespace rp;

TEST(FileDialogRule, TypedExtensionWinsElseTheSelectedFilter) {
    const std::string& f = SD().Filter;
    struct Case {
        std::string typed;
        int index;
        std::string result;
    } cases[] = {
        {"/data/result", 7, "/data/result.tf2"},      // "Text format #2 (*.tf2)"
        {"/data/result.dat", 7, "/data/result.dat"},  // a typed extension is kept
        {"/data/result.dat", 1, "/data/result.dat"},
        {"/data/result.", 4, "/data/result.txt"},           // a bare dot counts as none
        {"/data/r.x", 1, "/data/r.x"},                      // ".x" has two characters
        {"/data/v1.2/result", 1, "/data/v1.2/result.da3"},  // a dot in the folder is no extension
        {"result", 10, "result.frm"},
        {"result", 99, "result.frm"},  // fewer "|": the last one found
        {"result", 9, "result.s2d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyFilterExtension(c.typed, f, c.index), c.result) << c.typed << " " << c.index;

    // The profile save dialog lists the formats in this order.
    std::vector<std::string> exts;
    for (int k = 1; k <= 10; ++k) exts.push_back(FilterExtension(f, k));
    EXPECT_EQ(exts, (std::vector<std::string>{".da3", ".da2", ".da1", ".txt", ".dat", ".tf1",
                                              ".tf2", ".tf3", ".s2d", ".frm"}));
    EXPECT_EQ(FilterExtension(OpenTable().Filter, 1), ".tf4");
    EXPECT_EQ(FilterExtension("Any|*", 1), "");
}

TEST(FileDialogRule, ExecuteRunsTheDialogAndAppliesTheRule) {
    std::string seenName;
    auto typeResult = [&](const TFileDialogDesc& d, std::string& name, int& index) {
        seenName = name;  // the preset name
        name = "/tmp/out";
        index = 2;
        return d.IsSave;
    };
    EXPECT_EQ(ExecuteFileDialog(SaveTable(), typeResult), "/tmp/out.txt");
    EXPECT_EQ(seenName, "Export");
    EXPECT_EQ(ExecuteFileDialog(OpenTable(), typeResult), "");  // Cancel
}

TEST(FileDialogs, SettingsOfTheDataModule) {
    EXPECT_EQ(DataModuleDialogs().size(), 9u);
    EXPECT_EQ(SplitFilter(Open_Import().Filter).size(), 6u);
    EXPECT_EQ(SplitFilter(Open_Import().Filter)[2].Description, "VORTA old (*.s2d)");
    EXPECT_EQ(Open_Import().DefaultSuffix(), "tx5");
    EXPECT_TRUE(SD().OverwritePrompt);
    EXPECT_TRUE(SD().IsSave);
    EXPECT_EQ(SaveTable().Title, "Сохранение таблички");
    EXPECT_EQ(SaveProfile().FileName, "Export");
}
