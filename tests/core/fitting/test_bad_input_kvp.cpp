// Profile-model files against bad input: what the load reports, and what the model and the
// grid fields hold afterwards. The model starts with one Gauss element, the grid fields with
// Count 840, X1 "20", X2 "40", step "0,05".
//
// A file that cannot be opened changes nothing. Any file that opens is an INI text: what it
// lacks or holds unreadably takes its default, and the load replaces the model by the
// elements it could read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/common/Error.h"
#include "core/fitting/Kvp.h"
#include "core/fitting/ModelProfile.h"

using namespace rp;
namespace fs = std::filesystem;

namespace {

class BadKvp : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rp_badkvp_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    fs::path dir_;
};

struct Window {
    TProfileModel model;
    TKvpGrid grid{840, "20", "40", "0,05"};
    Window() { model.AddElement(pkGauss, 31.7, 1200, 0.3); }
};

const std::string kOne = "[MAIN]\r\nCount=1\r\n[ELEM_0]\r\nID=1\r\n";

struct Case {
    const char* what;
    std::string text;
    int elements;       // in the model afterwards
    long long skipped;  // elements listed but not loaded
    long long count;    // grid Count afterwards
    const char* x1;     // grid X1 afterwards
};

}  // namespace

TEST_F(BadKvp, FilesThatOpen) {
    const std::string tenMB(10u << 20, 'x');
    const std::vector<Case> cases = {
        {"truncated in a section", "[MAIN]\r\nCount=2\r\n[ELEM_0]\r\nID=1\r\nParam_Var_0=31,", 1, 1,
         840, "20"},
        {"truncated in a header", "[MAIN]\r\nCount=1\r\n[ELE", 0, 1, 840, "20"},
        {"count far beyond the sections", "[MAIN]\r\nCount=1000000000\r\n[ELEM_0]\r\nID=1\r\n", 1,
         999999999, 840, "20"},
        {"count beyond 64 bits", "[MAIN]\r\nCount=99999999999999999999\r\n" + kOne.substr(17), 0, 0,
         840, "20"},
        {"negative count", "[MAIN]\r\nCount=-5\r\n[ELEM_0]\r\nID=1\r\n", 0, 0, 840, "20"},
        {"nan and infinity values",
         kOne + "Param_Var_0=nan\r\nParam_Var_1=inf\r\nParam_Step_0=-inf\r\n", 1, 0, 840, "20"},
        {"nan grid", "[MAIN]\r\nCount=0\r\n[PROFILE]\r\nCount=nan\r\nX1=nan\r\n", 0, 0, 840, "nan"},
        {"10 MB caption", kOne + "Caption=" + tenMB + "\r\n", 1, 0, 840, "20"},
        {"10 MB line without =", kOne + tenMB + "\r\nParam_Var_0=5\r\n", 1, 0, 840, "20"},
        {"not UTF-8",
         "[MAIN]\r\nCount=1\r\n[ELEM_0]\r\nID=1\r\nCaption=\xcc\xee\xe4\xe5\xeb\xfc\r\n", 1, 0, 840,
         "20"},
        {"huge grid count", "[MAIN]\r\nCount=0\r\n[PROFILE]\r\nCount=99999999999\r\n", 0, 0,
         99999999999, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        TKvpLoadReport r;
        ASSERT_NO_THROW(r = LoadKvp(Write("m.kvp", c.text), w.model, false, w.grid, ','));
        EXPECT_EQ(w.model.Count(), c.elements);
        EXPECT_EQ(r.Loaded, c.elements);
        EXPECT_EQ(r.Skipped, c.skipped);
        EXPECT_LE(r.Messages.size(), 21u);
        EXPECT_EQ(w.grid.Count, c.count);
        EXPECT_EQ(w.grid.X1, c.x1);
    }

    // What the loaded elements hold: unreadable values keep the element's own.
    auto text = [&](const std::string& what) {
        for (const Case& c : cases)
            if (c.what == what) return c.text;
        ADD_FAILURE() << "no case " << what;
        return std::string();
    };
    Window w;
    LoadKvp(Write("m.kvp", text("nan and infinity values")), w.model, false, w.grid, ',');
    const TKV_GetXY_Func& f = w.model.Func(0);
    EXPECT_TRUE(std::isfinite(f.GetParam(0)) && std::isfinite(f.GetParam(1)));
    EXPECT_TRUE(std::isfinite(f.ParamStep(0)));
    LoadKvp(Write("m.kvp", text("not UTF-8")), w.model, false, w.grid, ',');
    EXPECT_EQ(w.model.Func(0).Caption(), "Модель");

    // The grid fields of a file are parsed when the model is drawn: the messages the window
    // shows.
    TKvpGrid nanGrid{100, "nan", "1", "0,1"};
    try {
        ParseKvpGrid(nanGrid, ',');
        ADD_FAILURE() << "parsed";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'nan' is not a valid floating point value");
    }
    TKV_GetXYBuffer curve, residual;
    try {
        RefreshModel(w.model, TModelGrid{99999999999, 0, 0.1}, nullptr, curve, residual);
        ADD_FAILURE() << "drew 1e11 points";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Слишком много точек"), std::string::npos);
    }
}

TEST_F(BadKvp, FilesThatCannotBeOpenedChangeNothing) {
    const std::string folder = Path("folder.kvp");
    fs::create_directory(folder);
    const std::string loop = Path("loop.kvp");
    fs::create_symlink(loop, loop);
    std::vector<std::string> paths = {folder, loop, Path("missing.kvp")};
    if (::geteuid() != 0) {  // permissions do not stop the superuser
        paths.push_back(Write("locked.kvp", kOne));
        fs::permissions(paths.back(), fs::perms::none);
    }
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Window w;
        try {
            LoadKvp(path, w.model, false, w.grid, ',');
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(w.model.Count(), 1);
        EXPECT_EQ(w.grid.Count, 840);
        EXPECT_EQ(w.grid.X1, "20");
        // Saving over what is there fails too, and leaves it.
        if (path != Path("missing.kvp")) {
            EXPECT_THROW(SaveKvp(path, w.model, w.grid, ','), Error);
        }
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(loop));
}

// A text without [MAIN] and its Count is no model (random bytes, another INI file): refused,
// naming what is missing, and the window keeps its model and grid.
TEST_F(BadKvp, FilesThatAreNoModelAreRefused) {
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "нет раздела [MAIN] (число элементов модели), нет и раздела [PROFILE]"},
        {"garbage", std::string("\x01\xff\x00[\x9c=\x80\r\n\x07", 10), "нет раздела [MAIN]"},
        {"another INI file", "[Settings]\r\nCount=3\r\n", "нет раздела [MAIN]"},
        {"the grid alone", "[PROFILE]\r\nCount=10\r\n",
         "нет раздела [MAIN] (число элементов модели)"},
        {"no count", "[MAIN]\r\n[ELEM_0]\r\nID=1\r\n", "в разделе [MAIN] нет ключа Count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        const std::string path = Write("m.kvp", c.text);
        try {
            LoadKvp(path, w.model, false, w.grid, ',');
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find("Файл \"" + path + "\" не похож на файл модели профиля"),
                      std::string::npos)
                << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
        EXPECT_EQ(w.model.Count(), 1);
        EXPECT_EQ(w.grid.Count, 840);
    }
}
