/*
 * Checks the wildcard matcher, the window search built on such patterns and the lookup of system
 * metrics by name. The search tests fill the fake's window list through add() and expect the id of
 * the window found, or 0. Errors show up as messages in the fake's dialogs, and the end of the
 * process as an exception.
 */
#include <gtest/gtest.h>

#include "host/fake/fakes.h"
#include "mascot/platform/window_search.h"
#include "state/form1.h"

namespace zuna {
namespace {

TEST(FitsPattern, Wildcards) {
    // "#" takes exactly one digit, "?" one character, "*" any run, even an empty one, and brackets
    // one character of a set, negated by "!". Case is ignored. Because brackets form a set, the
    // text "a[1]" does not fit the pattern "a[1]", but "a1" does.
    struct Case {
        const char* text;
        const char* pattern;
        bool fits;
    } cases[] = {
        {"ズナ7", "ズナ#", true},  {"ズナ12", "ズナ#", false},
        {"ズナ12", "ズナ*", true}, {"ズナ", "ズナ*", true},
        {"ABC", "abc", true},      {"abc", "a?c", true},
        {"ac", "a?c", false},      {"a1", "a[1]", true},
        {"a[1]", "a[1]", false},   {"b", "[a-c]", true},
        {"d", "[a-c]", false},     {"d", "[!a-c]", true},
        {"B", "[a-c]", true},      {"*", "[*]", true},
        {"x", "[*]", false},       {"anything", "*", true},
        {"", "*", true},           {"", "?", false},
        {"ズナ1", "ズナ1", true},  {"ズナ1", "ズナ12", false},
        {"a-b", "a[-]b", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsPattern(c.text, c.pattern), c.fits) << c.text << " ~ " << c.pattern;
}

class WindowSearch : public ::testing::Test {
protected:
    void add(WinId id, const std::string& caption, const std::string& cls = "Other") {
        world.windows.others.push_back({id, caption, cls});
    }
    fake::FakeWorld world;
    Form1 f{world.platform()};
};

TEST_F(WindowSearch, FindsByCaptionOrClassPattern) {
    add(11, "ズナ1");
    add(12, "ズナ12");
    add(13, "a[1]");
    add(14, std::string(120, 'x'), "Editor");
    EXPECT_EQ(Find_Wild_Window(f, "", "ズナ2"), 0u);
    // "#" needs one more digit after the 1, so window 11 is passed over and 12 fits.
    EXPECT_EQ(Find_Wild_Window(f, "", "ズナ1#"), 12u);
    EXPECT_EQ(Find_Wild_Window(f, "", "a[1]"), 13u) << "the plain equality test comes first";
    EXPECT_EQ(Find_Wild_Window(f, "", std::string(99, 'x')), 14u)
        << "captions are cut to 99 characters";
    EXPECT_EQ(Find_Wild_Window(f, "edit*", ""), 14u);
    // "Edit?" stands for five characters and "Editor" has six.
    EXPECT_EQ(Find_Wild_Window(f, "Edit?", "nothing"), 0u);
    EXPECT_TRUE(world.dialogs.messages.empty());
}

TEST_F(WindowSearch, ManySearchesOverOneReadingOfTheList) {
    add(11, "ズナ1");
    add(12, "ズナ12");
    add(13, "メモ", "Editor");
    const std::vector<TopLevelWindow> list = world.windows.listWindows();
    EXPECT_EQ(Find_Wild_Window(f, list, "", "ズナ1"), 11u);
    EXPECT_EQ(Find_Wild_Window(f, list, "", "ズナ2"), 0u);
    EXPECT_EQ(Find_Wild_Window(f, list, "EDIT*", ""), 13u);
    // One listing and no caption reads: the three searches worked from the list they were given.
    EXPECT_EQ(world.windows.listings, 1);
    EXPECT_EQ(world.windows.captionReads, 0);
}

TEST_F(WindowSearch, BothPatternsEmptyEndTheProcess) {
    // The fake throws where the real process would end, so the test can go on and count one
    // message for each call.
    EXPECT_THROW(Find_Wild_Window(f, "", ""), fake::ProcessEnded);
    EXPECT_THROW(Find_Wild_Window(f, {}, "", ""), fake::ProcessEnded);
    ASSERT_EQ(world.dialogs.messages.size(), 2u);
    for (const auto& m : world.dialogs.messages) {
        EXPECT_EQ(m.text, "ﾌﾟﾛｸﾞﾗﾑｴﾗｰ Find_Wild_Window&()");
        EXPECT_EQ(m.title, "Zuna");
    }
}

TEST_F(WindowSearch, MetricsByName) {
    EXPECT_EQ(Get_Sys_Met(f, "cap"), 18);
    EXPECT_EQ(Get_Sys_Met(f, "BDR"), 4);
    EXPECT_EQ(Get_Sys_Met(f, "Mnh"), 20);
    EXPECT_EQ(Get_Sys_Met(f, "SLW"), 17);
    EXPECT_TRUE(world.dialogs.messages.empty());
    // An unknown name still yields a number after the message.
    EXPECT_EQ(Get_Sys_Met(f, "XYZ"), 1024);
    ASSERT_EQ(world.dialogs.messages.size(), 1u);
    EXPECT_EQ(world.dialogs.messages[0].text, "ﾌﾟﾛｸﾞﾗﾑｴﾗｰ Get_Sys_Met&():XYZ");
}

}  // namespace
}  // namespace zuna
