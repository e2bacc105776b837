/*
 * Pins down how paths are split, joined and given or stripped of a slash, purely as text: the
 * paths in the tables need not exist.
 */
#include <gtest/gtest.h>

#include "text/path_text.h"

namespace zuna {

// The last slash alone divides a path, so "/a//b" keeps one slash in its folder and "/pics/" has
// an empty name.
TEST(PathText, TakesPathsApart) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/opt/zuna/zuna", "/opt/zuna", "zuna"},
        {"/zuna", "/", "zuna"},
        {"zuna", ".", "zuna"},
        {"pics/a.gif", "pics", "a.gif"},
        {"/pics/", "/pics", ""},
        {"/", "/", ""},
        {"", ".", ""},
        {"/a//b", "/a/", "b"},
        {"/ズナ 1/絵.gif", "/ズナ 1", "絵.gif"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    }
}

// Adding is skipped when a slash already ends the path, and removing takes one slash at most:
// "/pics//" becomes "/pics/", and the root becomes empty.
TEST(PathText, AddsAndRemovesOneTrailingSlash) {
    struct Case {
        const char* path;
        const char* with;
        const char* without;
    } cases[] = {
        {"/pics", "/pics/", "/pics"},
        {"/pics/", "/pics/", "/pics"},
        {"/pics//", "/pics//", "/pics/"},
        {"/", "/", ""},
        {"", "/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithTrailingSlash(c.path), c.with) << c.path;
        EXPECT_EQ(WithoutTrailingSlash(c.path), c.without) << c.path;
    }
}

TEST(PathText, JoinsWithOneSlash) {
    EXPECT_EQ(JoinPath("/opt/zuna", "zuna.ini"), "/opt/zuna/zuna.ini");
    EXPECT_EQ(JoinPath("/opt/zuna/", "zuna.ini"), "/opt/zuna/zuna.ini");
    EXPECT_EQ(JoinPath("/", "zuna.ini"), "/zuna.ini");
    EXPECT_EQ(JoinPath(".", "zuna.ini"), "./zuna.ini");
    // An empty folder yields a path at the root, unlike ".", which keeps it relative.
    EXPECT_EQ(JoinPath("", "zuna.ini"), "/zuna.ini");
    // Put back together, a path split by FolderOf and NameOf names the same file.
    for (const char* p : {"/opt/zuna/zuna", "/zuna", "pics/a.gif"})
        EXPECT_EQ(JoinPath(FolderOf(p), NameOf(p)), p) << p;
}

}  // namespace zuna
