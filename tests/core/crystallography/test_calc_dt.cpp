/*
 * Checks a calculator of plane spacing and diffraction angle for a hexagonal lattice. Indices, two
 * cell constants and a wavelength go in, as numbers or as texts with a chosen decimal separator,
 * and one result brings back the values, their flags, the display texts and a message. The spacing
 * does not depend on the wavelength, so a case can fail on the angle and still show the spacing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/crystallography/HexSpacing.h"

using namespace rp;

TEST(CalcDt, ExamplesOfTheHexagonalLattice) {
    struct Case {
        long long h, k, l;
        double lambda;
        const char* d;
        const char* t;
        const char* message;
    } cases[] = {
        {1, 0, 0, 1.54178, "2,5548", "35,125", ""},
        {0, 0, 2, 1.54178, "2,3430", "38,418", ""},
        {1, -1, 0, 1.54178, "2,5548", "35,125", ""},
        {1, 1, 0, 1.54178, "1,4750", "63,019", ""},
        {0, 0, 0, 1.54178, "—", "—", "Недопустимая комбинация HKL"},
        {1, 0, 0, 6, "2,5548", "—", "Недопустимое значение d"},
    };
    // For 1 0 0, d = 2.95·√3/2 = 2.5548 and sin θ = 1.54178/(2d) = 0.3017, which gives 2θ =
    // 35.125°. 1 -1 0 has the same h² + hk + k² = 1 and so the same row. With λ = 6 the sine would
    // be 1.17, so there is no angle, but d stays.
    for (const Case& c : cases) {
        TCalcDtResult r = CalcDt(c.h, c.k, c.l, 2.95, 4.686, c.lambda);
        EXPECT_EQ(r.DText, c.d) << c.h << c.k << c.l;
        EXPECT_EQ(r.TwoThetaText, c.t) << c.h << c.k << c.l;
        EXPECT_EQ(r.Message, c.message) << c.h << c.k << c.l;
    }
    TCalcDtResult r = CalcDt(1, 0, 0, 2.95, 4.686, 1.54178);
    EXPECT_NEAR(r.D, 2.95 * std::sqrt(3.0) / 2, 1e-15);
    EXPECT_TRUE(r.HasD && r.HasTwoTheta);
    EXPECT_NEAR(CalcDt(0, 0, 2, 2.95, 4.686, 1.54178).D, 4.686 / 2, 1e-15);
}

TEST(CalcDt, TextsOfTheFields) {
    EXPECT_EQ(CalcDtDefaultAText(), "2,950");
    EXPECT_EQ(CalcDtDefaultCText(), "4,686");
    EXPECT_EQ(CalcDtDefaultLambdaText(), "1,54178");
    EXPECT_EQ(CalcDtDefaultLambdaText('.'), "1.54178");

    TCalcDtResult r = CalcDt(1, 0, 0, "2,950", "4,686", "1,54178");
    EXPECT_EQ(r.DText, "2,5548");
    EXPECT_EQ(r.TwoThetaText, "35,125");
    EXPECT_EQ(CalcDt(1, 0, 0, "2.950", "4.686", "1.54178", '.').TwoThetaText, "35.125");

    // Unusable a or c: the first message; unusable λ: the second with d still shown.
    for (const char* a : {"abc", "0", ""})
        EXPECT_EQ(CalcDt(1, 0, 0, a, "4,686", "1,54178").Message, kCalcDtBadHKL) << a;
    EXPECT_EQ(CalcDt(0, 0, 1, "2,95", "0", "1,54178").Message, kCalcDtBadHKL);
    TCalcDtResult bad = CalcDt(1, 0, 0, "2,95", "4,686", "x");
    EXPECT_EQ(bad.Message, kCalcDtBadD);
    EXPECT_EQ(bad.DText, "2,5548");
    EXPECT_EQ(bad.TwoThetaText, kCalcDtNoValue);

    // Large indices do not wrap around.
    TCalcDtResult big = CalcDt(2000000000, 2000000000, 0, 2.95, 4.686, 1.54178);
    // Here h² + hk + k² is 1.2e19, above the signed 64-bit limit of about 9.2e18, so the sum
    // cannot be formed in long long.
    EXPECT_TRUE(big.HasD);
    EXPECT_GT(big.D, 0);
}

TEST(CalcDt, LogLines) {
    EXPECT_EQ(CalcDtLogConstants("2,950", "4,686", "1,54178"), "a=2,950   c=4,686   l=1,54178");
    EXPECT_EQ(CalcDtLogResult(1, -1, 0, "2,5548", "35,125"),
              "  HKL = 1 -1 0      D=2,5548    2teta=35,125");
    EXPECT_STREQ(kCalcDtClearQuestion, "Вы собираетесь замочить текст.  Продолжить?");
}
