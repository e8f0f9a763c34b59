// Profile-model files: round trips of elements with 3 and 5 parameters, writing in place over
// an older file, the name check per parameter, appending, the defaults of missing keys, and
// the cases a file from elsewhere may bring (unknown kinds, missing sections, long counts,
// refused values, the other decimal separator).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/common/Error.h"
#include "core/common/FileUtil.h"
#include "core/common/IniFile.h"
#include "core/fitting/Kvp.h"

using namespace rp;

namespace {

// Gives each test its own scratch directory, named after the process id and the test, so that test
// processes running side by side do not touch each other's files. SetUp creates only the
// directory: the first SaveKvp of a test meets no model.kvp, and a second save in the same test
// meets the older file.
class KvpFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rp_kvp_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "model.kvp").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A symmetric Gauss (3 parameters) and an asymmetric Pearson VII (5), edited.
    static void TwoElements(TProfileModel& m) {
        m.AddElement(pkGauss, 31.7, 1234.5, 0.25);
        m.AddElement(pkPirson_A, 45.125, 800, 0.3);
        m.SetCaption(1, "Пик (200)");
        TKV_GetXY_Func& p = m.Func(1);
        // AddElement gave both sides the width 0.3. Changing only parameter 3 makes left and right
        // differ, so a round trip that swaps them is noticed.
        p.SetParam(3, 0.45);
        p.SetParam(4, 2.75);
        // Steps and modes are set away from the 1 and 1 that a new element has; otherwise a loader
        // that ignored these keys would still pass.
        p.SetParamStep(2, 0.5);
        p.SetParamMode(4, 0);
        m.Func(0).SetParamMode(1, 5);
        // Small enough to be written with an exponent, which the round trip expects as 1E-7.
        m.Func(0).SetParamStep(0, 1e-7);
    }

    std::filesystem::path dir;
    std::string path;
};

// Numbers are compared exactly, so the text in the file must carry enough digits to give back the
// same double. The ASSERT on the parameter count protects the indexed loop, but it leaves only
// this helper; the calling test goes on.
void ExpectSameElement(const TKV_GetXY_Func& a, const TKV_GetXY_Func& b) {
    ASSERT_EQ(a.Kind(), b.Kind());
    EXPECT_EQ(a.Caption(), b.Caption());
    ASSERT_EQ(a.ParamCount(), b.ParamCount());
    for (int p = 0; p < a.ParamCount(); ++p) {
        EXPECT_EQ(a.GetParam(p), b.GetParam(p)) << p;
        EXPECT_EQ(a.ParamStep(p), b.ParamStep(p)) << p;
        EXPECT_EQ(a.ParamMode(p), b.ParamMode(p)) << p;
    }
    EXPECT_EQ(a.CoefLeft(), b.CoefLeft());
    EXPECT_EQ(a.CoefRight(), b.CoefRight());
}

}  // namespace

TEST_F(KvpFile, RoundTripOfThreeAndFiveParameters) {
    TProfileModel m;
    TwoElements(m);
    TKvpGrid grid{840, "20", "104,75", "0,1"};
    SaveKvp(path, m, grid, ',');

    const TIniFile ini = TIniFile::Open(path);
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"MAIN", "PROFILE", "ELEM_0", "ELEM_1"}));
    // Pins both the names and the order of the keys: three for the element, then four for each
    // parameter, 15 in all for a Gauss.
    EXPECT_EQ(ini.ReadSection("ELEM_0"),
              (std::vector<std::string>{
                  "Caption", "ID", "Count", "Param_Name_0", "Param_Var_0", "Param_Step_0",
                  "Param_Mode_0", "Param_Name_1", "Param_Var_1", "Param_Step_1", "Param_Mode_1",
                  "Param_Name_2", "Param_Var_2", "Param_Step_2", "Param_Mode_2"}));
    EXPECT_EQ(ini.ReadString("ELEM_0", "Count", ""), "3");
    EXPECT_EQ(ini.ReadString("ELEM_1", "Count", ""), "5");
    // Asymmetric kinds lie 256 above their symmetric ones: Pearson VII is 5, so its asymmetric
    // form is 256 + 5 = 261. These numbers are stored in files and must not change.
    EXPECT_EQ(ini.ReadString("ELEM_1", "ID", ""), "261");
    EXPECT_EQ(ini.ReadString("ELEM_1", "Param_Name_4", ""), "Degree");
    EXPECT_EQ(ini.ReadString("ELEM_0", "Param_Var_1", ""), "1234,5");
    EXPECT_EQ(ini.ReadString("ELEM_0", "Param_Step_0", ""), "1E-7");
    EXPECT_EQ(ini.ReadString("PROFILE", "step", ""), "0,1");
    // The 17 bytes are 6 for the section name, 7 for the count and two line ends of 2 each, so the
    // check covers the CR LF ends as well as MAIN coming first.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 17), "[MAIN]\r\nCount=2\r\n");

    TProfileModel back;
    TKvpGrid g2;
    TKvpLoadReport r = LoadKvp(path, back, false, g2, ',');
    EXPECT_EQ(r.Loaded, 2);
    EXPECT_TRUE(r.Messages.empty());
    ASSERT_EQ(back.Count(), 2);
    for (int e = 0; e < 2; ++e) ExpectSameElement(back.Func(e), m.Func(e));
    EXPECT_EQ(back.NodeText(1), "№2 Пик (200)");
    EXPECT_EQ(g2.Count, 840);
    EXPECT_EQ(g2.X1, "20");
    EXPECT_EQ(g2.X2, "104,75");
    EXPECT_EQ(g2.Step, "0,1");

    // Written with a comma, read where the point is the separator: the same numbers.
    TProfileModel point;
    TKvpGrid g3;
    LoadKvp(path, point, false, g3, '.');
    for (int e = 0; e < 2; ++e) ExpectSameElement(point.Func(e), m.Func(e));
    // The file holds the step as 0,1, so the comma has to be understood somewhere between loading
    // and parsing although the point is the separator here.
    EXPECT_EQ(ParseKvpGrid(g3, '.').Step, 0.1);
}

TEST_F(KvpFile, SavingFewerElementsKeepsTheStaleSection) {
    TProfileModel three;
    three.AddElement(pkGauss, 10, 100, 1);
    three.AddElement(pkKoshi, 20, 100, 1);
    three.AddElement(pkKoshi2_A, 30, 100, 1);
    TKvpGrid grid;
    SaveKvp(path, three, grid, ',');
    {
        TIniFile ini(path);  // an entry of the user's own stays as well
        ini.WriteString("Notes", "Sample", "NaCl");
        ini.UpdateFile();
    }
    TProfileModel two;
    two.AddElement(pkPirson, 11, 50, 2);
    two.AddElement(pkGauss, 21, 60, 2);
    // Overwrites ELEM_0 and ELEM_1 in place. ELEM_2 stays in the file, and only the Count of 2 in
    // MAIN keeps it from being loaded.
    SaveKvp(path, two, grid, ',');

    const TIniFile ini = TIniFile::Open(path);
    EXPECT_EQ(ini.ReadInteger("MAIN", "Count", -1), 2);
    EXPECT_TRUE(ini.SectionExists("ELEM_2"));
    EXPECT_EQ(ini.ReadInteger("ELEM_2", "ID", 0), pkKoshi2_A);
    EXPECT_EQ(ini.ReadString("Notes", "Sample", ""), "NaCl");
    // ELEM_0 had 3 parameters and now holds a Pearson VII with 4.
    EXPECT_EQ(ini.ReadInteger("ELEM_0", "Count", 0), 4);
    EXPECT_EQ(ini.ReadString("ELEM_0", "Param_Name_3", ""), "Degree");

    TProfileModel back;
    TKvpLoadReport r = LoadKvp(path, back, false, grid, ',');
    ASSERT_EQ(back.Count(), 2);
    // Listed follows the Count in MAIN, not the three ELEM sections present in the file.
    EXPECT_EQ(r.Listed, 2);
    ExpectSameElement(back.Func(0), two.Func(0));
    ExpectSameElement(back.Func(1), two.Func(1));
}

TEST_F(KvpFile, RenamedParameterIsIgnored) {
    TProfileModel m;
    m.AddElement(pkKoshi_A, 12, 300, 0.8);
    TKvpGrid grid;
    SaveKvp(path, m, grid, ',');
    {
        TIniFile ini(path);
        ini.WriteString("ELEM_0", "Param_Name_2", "width_left");  // names compare exactly
        ini.DeleteKey("ELEM_0", "Param_Name_3");                  // missing: counts as equal
        ini.UpdateFile();
    }
    TProfileModel back;
    LoadKvp(path, back, false, grid, ',');
    const TKV_GetXY_Func& f = back.Func(0);
    EXPECT_EQ(f.GetParam(0), 12);
    EXPECT_EQ(f.GetParam(1), 300);
    // The file still holds 0.8 for this parameter; the 1.0 shows that the value was passed over
    // because of its name.
    EXPECT_EQ(f.GetParam(2), 1.0);  // the default of a new element
    EXPECT_EQ(f.GetParam(3), 0.8);
}

TEST_F(KvpFile, AppendingTwiceNumbersOn) {
    TProfileModel m;
    TwoElements(m);
    TKvpGrid saved{500, "1", "2", "0,5"};
    SaveKvp(path, m, saved, ',');

    TProfileModel w;
    // One element is there beforehand, so the appended ones must continue from number 2: 1 + 2 + 2
    // = 5 elements after two loads. Loading the same file again is not treated as a duplicate.
    w.AddElement(pkKoshi, 1, 1, 1);
    TKvpGrid grid{77, "3", "4", "0,2"};
    LoadKvp(path, w, true, grid, ',');
    LoadKvp(path, w, true, grid, ',');
    ASSERT_EQ(w.Count(), 5);
    EXPECT_EQ(w.NodeText(1), "№2 Симметричный Гаусс");
    EXPECT_EQ(w.NodeText(2), "№3 Пик (200)");
    EXPECT_EQ(w.NodeText(3), "№4 Симметричный Гаусс");
    EXPECT_EQ(w.NodeText(4), "№5 Пик (200)");
    ExpectSameElement(w.Func(4), m.Func(1));
    EXPECT_EQ(grid.Count, 77);  // appending leaves the grid alone
    EXPECT_EQ(grid.X1, "3");

    // Loading replaces: the numbers start again and the grid comes from the file.
    LoadKvp(path, w, false, grid, ',');
    ASSERT_EQ(w.Count(), 2);
    EXPECT_EQ(w.NodeText(0), "№1 Симметричный Гаусс");
    EXPECT_EQ(grid.Count, 500);
    EXPECT_EQ(grid.Step, "0,5");
}

TEST(KvpRead, MissingKeysGiveTheirDefaults) {
    const TIniFile ini = TIniFile::FromBytes(
        "[MAIN]\nCount=2\n"
        "[PROFILE]\nX1=25\n"
        "[ELEM_0]\nID=2\nParam_Var_0=31,5\nParam_Var_1=junk\n"
        "[ELEM_1]\nID=257\nCount=2\nParam_Var_2=9\n");
    TProfileModel m;
    // The caller's grid supplies the defaults: only X1 is in the file, so the other fields must
    // keep these values.
    TKvpGrid grid{123, "0", "10", "0,1"};
    ReadKvp(ini, m, false, grid, ',');
    EXPECT_EQ(grid.Count, 123);
    EXPECT_EQ(grid.X1, "25");
    EXPECT_EQ(grid.X2, "10");
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Func(0).Caption(), "Симметричный Коши");
    // ELEM_0 has no Count key, yet its parameters are read: a missing Count does not mean zero
    // parameters.
    EXPECT_EQ(m.Func(0).GetParam(0), 31.5);
    EXPECT_EQ(m.Func(0).GetParam(1), 1.0);  // not a number: the current value
    EXPECT_EQ(m.Func(0).ParamMode(0), 1);
    EXPECT_EQ(m.Func(0).ParamStep(0), 1.0);
    // Count 2 of 4: the widths are not read.
    EXPECT_EQ(m.Func(1).GetParam(2), 1.0);
}

TEST(KvpRead, FilesFromElsewhere) {
    // Section names match without regard to case, so elem_1 serves as ELEM_1, but the number must
    // be written plainly: ELEM_02 does not stand in for ELEM_2.
    const TIniFile ini = TIniFile::FromBytes(
        "[MAIN]\nCount=1000000000\n"
        "[ELEM_0]\nID=6\nCaption=Чужой\n"
        "[elem_1]\nID=1\nCount=9\nParam_Var_2=0\nParam_Name_3=Extra\nParam_Var_3=5\n"
        "[ELEM_02]\nID=1\n"
        "[ELEM_5]\nID=5\nParam_Var_3=0\nParam_Var_2=0,5\n");
    TProfileModel m;
    TKvpGrid grid;
    // The time limit guards against probing a billion section names one by one; a loader must work
    // from the sections that exist and report the gaps as ranges.
    const auto t0 = std::chrono::steady_clock::now();
    TKvpLoadReport r = ReadKvp(ini, m, false, grid, ',');
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));

    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(r.Loaded, 2);
    // Counts the unknown kind as well as the gaps: 1 for ELEM_0, 3 for ELEM_2 to ELEM_4 and
    // 999999994 from ELEM_6 on.
    EXPECT_EQ(r.Skipped, 1000000000LL - 2);
    // A Count above the element's own reads only its own; a width of 0 is refused.
    EXPECT_EQ(m.Func(0).Kind(), pkGauss);
    EXPECT_EQ(m.Func(0).ParamCount(), 3);
    EXPECT_EQ(m.Func(0).GetParam(2), 1.0);
    // At width 1 this point lies half a width from the centre, where the curve falls to about half
    // its height. The exact comparison ties the shape to the rounded constant 0.6931; a more
    // precise ln 2 would fail here.
    EXPECT_EQ(m.Func(0).CalcY(0.5), 1.0 * std::exp(-0.6931));  // width 1 in force
    EXPECT_EQ(m.Func(1).GetParam(2), 0.5);
    EXPECT_EQ(m.Func(1).GetParam(3), 1.0);  // Degree 0 refused
    // The running number counts loaded elements, so ELEM_5 becomes the second one.
    EXPECT_EQ(m.NodeText(1),
              "№2 C"  // the Latin capital C of the Pearson caption
              "имметричный Пирсон VII");
    // Messages come in the order of the section numbers. A refused value costs only that
    // parameter, not the element, and the surplus parameter of ELEM_1 is dropped without a
    // message.
    const std::vector<std::string> expected = {
        "Элемент ELEM_0 пропущен: неизвестный тип элемента (ID=6)",
        "Элемент ELEM_1: недопустимое значение параметра Width (0) не принято",
        "Элементы ELEM_2 … ELEM_4 пропущены: в файле нет их описаний",
        "Элемент ELEM_5: недопустимое значение параметра Degree (0) не принято",
        "Элементы ELEM_6 … ELEM_999999999 пропущены: в файле нет их описаний"};
    EXPECT_EQ(r.Messages, expected);
}

TEST_F(KvpFile, LoadingAMissingFileChangesNothing) {
    TProfileModel m;
    m.AddElement(pkGauss, 1, 2, 3);
    TKvpGrid grid{42, "a", "b", "c"};
    // Append is false, so a successful load would replace the model. The file must therefore be
    // opened before the model is cleared or the grid touched.
    EXPECT_THROW(LoadKvp((dir / "none.kvp").string(), m, false, grid, ','), Error);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(grid.Count, 42);
}
