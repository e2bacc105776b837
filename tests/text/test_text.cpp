/*
 * Tests the conversions between text and numbers and the UTF-8 helpers. The tables fix the edge
 * cases: unreadable input counts as zero, and rounding saturates at the ends of its range.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "text/text.h"

namespace zuna {

TEST(Val, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"", 0},       {"abc", 0}, {"  12", 12}, {"-3.5x", -3.5}, {"0.25", 0.25},
                 {"1e3", 1000}, {"1e", 1},  {".5", 0.5},  {"+7", 7},       {" 2", 2},
                 {"07", 7},     {"1,5", 1}, {"nan", 0},   {"-", 0},        {"\t4", 4}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    // Overflow is passed on as infinity, not turned into zero or a largest value.
    EXPECT_TRUE(std::isinf(Val("1e999")));
}

TEST(RoundTo16, HalvesGoToTheEvenNeighbourAndOutOfRangeSaturates) {
    EXPECT_EQ(RoundTo16(2.5), 2);
    EXPECT_EQ(RoundTo16(3.5), 4);
    EXPECT_EQ(RoundTo16(-2.5), -2);
    EXPECT_EQ(RoundTo16(2.4999), 2);
    EXPECT_EQ(RoundTo16(100000), 32767);
    EXPECT_EQ(RoundTo16(-1e300), -32768);
    EXPECT_EQ(RoundTo16(std::nan("")), 0);
    EXPECT_EQ(RoundTo32(1e12), 2147483647);
}

TEST(NumberTexts, WriteTheProgramsForms) {
    EXPECT_EQ(DecimalText(-285), "-285");
    EXPECT_EQ(DecimalText(0.5), "0.5");
    EXPECT_EQ(SingleText(320.0f), "320");
    // The quotient is 320.9333..., written with seven significant digits.
    EXPECT_EQ(SingleText(4814.0f / 15.0f), "320.9333");
    EXPECT_EQ(SignedSpaceText(2), " 2");
    EXPECT_EQ(SignedSpaceText(0.5f), " .5");
    EXPECT_EQ(SignedSpaceText(-3), "-3");
    EXPECT_EQ(SignedSpaceText(0), " 0");
    EXPECT_EQ(Format0_0(0.5), "0.5");
    EXPECT_EQ(Format0_0(12), "12.0");
}

TEST(Utf8, CountsAndCutsCharacters) {
    // Characters are counted, not bytes: each kana takes three bytes, so this text has eight bytes
    // but four characters.
    EXPECT_EQ(CharCount("ズナ12"), 4u);
    EXPECT_EQ(LeftChars("ズナ12", 3), "ズナ1");
    // The literal is split because a hex escape would otherwise swallow the "a" as another digit.
    EXPECT_EQ(ToUtf8(ToU32("\xff"
                           "a")),
              "\xEF\xBF\xBD"
              "a");
    EXPECT_TRUE(EqualsIgnoreCase("ABC", "abc"));
    EXPECT_TRUE(EqualsIgnoreCase("ｚｕｎａ", "ＺＵＮＡ"));
    EXPECT_FALSE(EqualsIgnoreCase("ズナ1", "ズナ12"));
}

}  // namespace zuna
