// The processing steps on a real powder pattern against their outputs stored beside it
// (tests/data/steps, see its README): any change in what a step makes of a real profile
// shows here. RPROFILE_UPDATE_REFERENCES=1 writes the outputs anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/files/Anodes.h"
#include "core/preprocessing/UKVCalcExp.h"
#include "core/preprocessing/WaveletTransform.h"
#include "support_tolerance.h"

using namespace rp;

namespace {

// The trailing slash lets file names be appended directly.
const std::string kSteps = std::string(RPROFILE_TEST_DATA) + "/steps/";

// Appends to `a`, so the caller passes an empty array. Reading stops at the first pair that is not
// two numbers; a file that cannot be opened gives no points and no error, which is why the test
// checks the counts.
void ReadColumns(const std::string& path, TKV_GetXY& a) {
    std::ifstream in(path);
    double x = 0, y = 0;
    while (in >> x >> y) a.AddXY(x, y);
}

// Seventeen significant digits bring a double back exactly when read, so storing adds no error of
// its own. Binary mode keeps the line ends the same on every platform.
void WriteColumns(const std::string& path, const TKV_GetXY& a) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char line[64];
    for (int i = 0; i < a.Count(); ++i) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", a.GetX(i), a.GetY(i));
        out << line;
    }
}

struct TStepCase {
    const char* name;  // the output is nacl01_<name>.dat
    std::function<void(TKV_GetXY& source, TKV_GetXY& result)> run;
};

const TStepCase kCases[] = {
    {"smooth_linear5",
     [](TKV_GetXY& s, TKV_GetXY& r) {
         TKV_SmoothALL step;
         step.SetSmoothMode(0);
         step.SetWidthOfBase(5);
         RunStep(step, s, r);
     }},
    {"smooth_cubic",
     [](TKV_GetXY& s, TKV_GetXY& r) {
         TKV_SmoothALL step;
         step.SetSmoothMode(1);
         RunStep(step, s, r);
     }},
    {"smooth_median7",
     [](TKV_GetXY& s, TKV_GetXY& r) {
         TKV_SmoothALL step;
         step.SetSmoothMode(2);
         step.SetWidthOfBase(7);
         RunStep(step, s, r);
     }},
    {"background_ends",  // the line through the first 10 and the last 10 points
     [](TKV_GetXY& s, TKV_GetXY& r) {
         TKV_DelFon step;
         step.SetLeftPoint(9);
         step.SetRightPoint(s.Count() - 10);
         step.SetMode(3);
         // Points that fall to zero or below get a random floor value; the fixed seed makes those
         // draws, and so the stored output, repeatable.
         step.SetRandomSeed(1);
         RunStep(step, s, r);
     }},
    {"doublet_cu",  // Kα2 of copper removed at each point's own angle
     [](TKV_GetXY& s, TKV_GetXY& r) {
         TKV_Dublet step;
         step.SetLalfa1(GetLalfa1(29));
         step.SetLalfa2(GetLalfa2(29));
         step.Setmode_dublet(0);
         step.SetShiftMode(dsPerPoint);
         RunStep(step, s, r);
     }},
    {"wavelet_3_3", [](TKV_GetXY& s, TKV_GetXY& r) { WaveletSmoothing(s, r, 3, 3); }},
};

}  // namespace

TEST(ReferenceOutputs, EveryStepMakesItsStoredOutputOfTheRealPattern) {
    // The variable's presence alone switches updating on, so even a value of 0 rewrites the files.
    const bool update = std::getenv("RPROFILE_UPDATE_REFERENCES") != nullptr;
    for (const TStepCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fresh buffers for each case: ReadColumns appends, and no case may see another's points.
        TKV_GetXYBuffer source, result, expected;
        ReadColumns(kSteps + "nacl01.dat", source);
        // Catches a missing or cut-off pattern before a step runs on it. A failed ASSERT leaves
        // the whole test, so the cases after it are neither compared nor rewritten.
        ASSERT_EQ(source.Count(), 117);
        c.run(source, result);
        const std::string file = kSteps + "nacl01_" + c.name + ".dat";
        if (update) WriteColumns(file, result);
        // When updating, this reads back what was just written, so the comparison then checks the
        // round trip through the file and not the step.
        ReadColumns(file, expected);
        ASSERT_GT(expected.Count(), 0) << "no reference output " << file;
        EXPECT_TRUE(VectorsNear(result.XVector(), expected.XVector(), 1e-12));
        EXPECT_TRUE(VectorsNear(result.YVector(), expected.YVector(), 1e-9));
    }
}
