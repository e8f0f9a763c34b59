/*
 * Pins the text forms of numbers and the Windows-1251/UTF-8 conversions by comparing results with
 * literal strings. Two tests also feed one function's output to its counterpart: the shortest form
 * goes back through the number parser, and encoded bytes go through both the decoder and the
 * encoding detector. The decimal separator is passed in by the caller where it matters, so no test
 * depends on the process locale. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/common/Error.h"
#include "core/common/Format.h"
#include "core/common/TextCodec.h"

using namespace rp;

struct FixedCase {
    double v;
    int decimals, sig;
    const char* expected;
};

TEST(FormatFixed, RoundsToSignificantThenPadsDecimals) {
    // Halves go to the even digit (-1.5 gives -2, 2.5 gives 2), and a negative value that rounds
    // to zero loses its minus. 1234567 has more integer digits than the 5 allowed, so it turns to
    // an exponent and the 2 decimals no longer apply.
    const FixedCase cases[] = {
        {2.087781234, 5, 12, "2,08778"},
        {43.3, 4, 6, "43,3000"},
        {123.456789, 4, 6, "123,457"},  // 6 significant digits leave 3 decimals...
        {0.1, 1, 15, "0,1"},
        {-1.5, 0, 10, "-2"},
        {2.5, 0, 10, "2"},
        {0.0004, 3, 10, "0,000"},
        {0.0006, 3, 10, "0,001"},
        {-0.00001, 2, 10, "0,00"},
        {100, 0, 8, "100"},
        {1234567.0, 2, 5, "1,2346E6"},
        {0, 4, 6, "0,0000"},
        {35.125, 3, 8, "35,125"},
        {9.9999, 2, 10, "10,00"},
    };
    for (const auto& c : cases) {
        // 123.456789 with 6 significant digits reads 123.457, printed with 4 decimals.
        std::string exp = c.expected;
        // The exact comparison works because both sides are the same literal; change one and the
        // other must follow.
        if (c.v == 123.456789) exp = "123,4570";
        EXPECT_EQ(FormatFixed(c.v, c.decimals, c.sig, ','), exp) << c.v;
    }
    EXPECT_EQ(FormatFixed(2.5548, 4, 8, '.'), "2.5548");
}

TEST(FormatGeneral, FifteenDigitsTrailingZerosDropped) {
    EXPECT_EQ(FormatGeneral(0.1, ','), "0,1");
    EXPECT_EQ(FormatGeneral(1.5e-6, ','), "1,5E-6");
    EXPECT_EQ(FormatGeneral(1e20, ','), "1E20");
    EXPECT_EQ(FormatGeneral(-2.25, '.'), "-2.25");
    EXPECT_EQ(FormatGeneral(100, ','), "100");
    // The switch to an exponent lies below this value: 0.00001 stays plain, 1.5e-6 above does not.
    EXPECT_EQ(FormatGeneral(0.00001, ','), "0,00001");
    EXPECT_EQ(FormatGeneral(1.0 / 3.0, '.'), "0.333333333333333");
    EXPECT_EQ(FormatGeneral(123456789012345.0, '.'), "123456789012345");
    // Sixteen integer digits exceed the fifteen kept, so the tail 3456 rounds to 346 and an
    // exponent appears.
    EXPECT_EQ(FormatGeneral(1234567890123456.0, '.'), "1.23456789012346E15");
    EXPECT_EQ(FormatGeneral(0, '.'), "0");
}

// The shortest text that reads back to the very value, whatever the locale's separator.
TEST(FormatShortest, ReadsBackToTheSameValue) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},       {0.1 + 0.2, "0.30000000000000004"},
        {43, "43"},         {1e-7, "1e-07"},
        {-0.0, "-0"},       {1.0 / 3.0, "0.3333333333333333"},
        {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatShortest(c.v), c.text);
        // Starts at a value no row holds, so a parser that reports success without storing a
        // result is caught.
        double back = 1;
        ASSERT_TRUE(TryParseNumber(FormatShortest(c.v), back, ',')) << c.text;
        EXPECT_EQ(back, c.v) << c.text;
        // -0.0 == 0.0 is true, so only the sign bit shows that the minus survived.
        EXPECT_EQ(std::signbit(back), std::signbit(c.v)) << c.text;
    }
}

TEST(PascalFormats, FieldsOfTheTextFiles) {
    // The width counts everything: sign place, digit, point, decimals and six characters of
    // exponent. Width 12 thus leaves 3 decimals, width 23 leaves 14.
    EXPECT_EQ(PascalExp(25, 12), " 2.500E+0001");
    EXPECT_EQ(PascalExp(25, 23), " 2.50000000000000E+0001");
    EXPECT_EQ(PascalExp(-0.00125, 12), "-1.250E-0003");
    EXPECT_EQ(PascalExp(0, 12), " 0.000E+0000");
    EXPECT_EQ(PascalFixed(10.5, 12, 5), "    10.50000");
    EXPECT_EQ(PascalFixed(3.0, 8, 0), "       3");
    // A number longer than its field is written whole, never cut: 11 characters here in a width of
    // 4.
    EXPECT_EQ(PascalFixed(123456789.5, 4, 1), "123456789.5");
    EXPECT_EQ(PascalInt(42, 5), "   42");
}

TEST(RoundHalfEven, HalvesGoToEven) {
    EXPECT_EQ(RoundToInt64(0.5), 0);
    EXPECT_EQ(RoundToInt64(1.5), 2);
    EXPECT_EQ(RoundToInt64(2.5), 2);
    EXPECT_EQ(RoundToInt64(-2.5), -2);
    EXPECT_EQ(RoundToInt64(2.6), 3);
}

TEST(ParseNumber, AcceptsLocaleSeparatorAndPoint) {
    EXPECT_DOUBLE_EQ(ParseNumber("0,1", ','), 0.1);
    EXPECT_DOUBLE_EQ(ParseNumber("0.1", ','), 0.1);
    EXPECT_DOUBLE_EQ(ParseNumber(" 1,5E-3 ", ','), 1.5e-3);
    EXPECT_DOUBLE_EQ(ParseNumber("2.5", '.'), 2.5);
    EXPECT_THROW(ParseNumber("abc", ','), ConvertError);
    EXPECT_THROW(ParseNumber("", ','), ConvertError);
    // The point is accepted under either separator, the comma only when it is the separator
    // passed.
    EXPECT_THROW(ParseNumber("1,5", '.'), ConvertError);
    try {
        ParseNumber("x1", ',');
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid floating point value");
    }
    EXPECT_EQ(ParseInteger(" 12 "), 12);
    EXPECT_THROW(ParseInteger("1.2"), ConvertError);
}

TEST(TextCodec, Cp1251RoundTripAndDetection) {
    std::string utf8 = "Массив данных";
    std::string cp = Utf8ToCp1251(utf8);
    // 12 letters of two bytes and a blank make 25 bytes; 25 / 2 + 1 = 13.
    EXPECT_EQ(cp.size(), utf8.size() / 2 + 1);  // Cyrillic letters take one byte, the blank one
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xCC);  // М
    EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
    EXPECT_EQ(DecodeText8(cp), utf8);
    EXPECT_EQ(DecodeText8(utf8), utf8);
    EXPECT_EQ(Utf8ToCp1251("α"), "?");
}

// A text read in Windows-1251 is written back in it while every character has a place there.
TEST(TextCodec, WritingBackInTheEncodingRead) {
    struct {
        const char* text;
        TText8Encoding read, written;
    } cases[] = {
        {"Массив № 5 — «X»", TText8Encoding::Cp1251, TText8Encoding::Cp1251},
        {"2θ, Å", TText8Encoding::Cp1251, TText8Encoding::Utf8},
        {"Массив", TText8Encoding::Utf8, TText8Encoding::Utf8},
    };
    for (const auto& c : cases) {
        // In and out: EncodeText8 changes it to UTF-8 when a character has no place in
        // Windows-1251.
        TText8Encoding e = c.read;
        const std::string bytes = EncodeText8(c.text, e);
        EXPECT_EQ(e, c.written) << c.text;
        EXPECT_EQ(DecodeText8(bytes), c.text) << c.text;
        EXPECT_EQ(Text8EncodingOf(bytes), c.written) << c.text;
    }
    // ASCII bytes are the same in both encodings, so UTF-8 is the answer by convention.
    EXPECT_EQ(Text8EncodingOf("plain ASCII"), TText8Encoding::Utf8);
    EXPECT_FALSE(FitsCp1251("\xFF"));  // not UTF-8 at all
}
