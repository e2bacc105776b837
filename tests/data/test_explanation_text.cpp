// The explanation text: the explanation display scrolls the editor to a heading and points at
// a fixed line below it, so those lines must say the right thing and the text must run on
// far enough for the heading to reach the top of the editor.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> readLines() {
    std::ifstream in(ZUNA_DATA_DIR "/zuna.txt", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

int headingLine(const std::vector<std::string>& lines, const std::string& heading) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (startsWith(lines[i], heading)) return static_cast<int>(i);
    return -1;
}

// Lines of the editor's visible text, counted from the heading, that a pointer points at,
// with a word each must contain.
struct Pointed {
    const char* heading;
    int line;
    const char* mentions;
};

class ExplanationText : public ::testing::TestWithParam<Pointed> {};

TEST_P(ExplanationText, PointedLineExplainsTheCase) {
    const std::vector<std::string> lines = readLines();
    const int h = headingLine(lines, GetParam().heading);
    ASSERT_GE(h, 1) << "the heading, after an introduction";
    ASSERT_LT(h + GetParam().line, static_cast<int>(lines.size()));
    const std::string& line = lines[h + GetParam().line];
    EXPECT_NE(line.find(GetParam().mentions), std::string::npos) << line;
    // At least 30 lines follow the heading, so the editor can scroll it to the top.
    EXPECT_GE(static_cast<int>(lines.size()) - 1 - h, 30);
}

INSTANTIATE_TEST_SUITE_P(Lines, ExplanationText,
                         ::testing::Values(Pointed{"■ＢＭＰの作り方", 2, "背景の色が不明"},
                                           Pointed{"■ＢＭＰの作り方", 8, "輪郭の取得失敗"},
                                           Pointed{"■ＢＭＰの作り方", 14, "左上の角"},
                                           Pointed{"■用法", 8, "これこれ"}));

TEST(ExplanationTextFile, HeadingsOnceEachAndSettingsNamed) {
    const std::vector<std::string> lines = readLines();
    ASSERT_FALSE(lines.empty());
    int bmp = 0, usage = 0;
    for (const std::string& l : lines) {
        bmp += startsWith(l, "■ＢＭＰの作り方");
        usage += startsWith(l, "■用法");
        EXPECT_EQ(l.find('\r'), std::string::npos) << "LF line ends";
    }
    EXPECT_EQ(bmp, 1);
    EXPECT_EQ(usage, 1);
    const int u = headingLine(lines, "■用法");
    std::string kore;
    for (int i = u + 8; i < u + 13 && i < static_cast<int>(lines.size()); ++i) kore += lines[i];
    for (const char* name : {"幅", "高さ", "ｽﾋﾟｰﾄﾞ"})
        EXPECT_NE(kore.find(name), std::string::npos) << name;
    const int b = headingLine(lines, "■ＢＭＰの作り方");
    std::string diagonal;
    for (int i = b + 14; i < b + 19; ++i) diagonal += lines[i];
    EXPECT_NE(diagonal.find("黒"), std::string::npos);
    EXPECT_NE(diagonal.find("四角"), std::string::npos);
}

}  // namespace
