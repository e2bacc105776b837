/*
 * Checks reading and writing of single settings values against real files in a temporary folder.
 * Two tables carry most of the rules: each row gives a file's text and a request, and the test
 * compares the value read or the whole file afterwards, so that a write is also judged by the
 * lines it should not touch. Further tests cover refused writes, links, permissions and leftover
 * files. The last ones fork writer processes, let them go together through a pipe, and check that
 * readers meet only whole files and that no writer's values are lost, even when a writer is
 * killed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ini/IniFile.h"
#include "ini/ini_test_dir.h"
#include "text/text.h"

namespace zuna {
namespace {

using test::TempDir;
using testing::ReadText;
using testing::WriteText;
using namespace std::string_literals;

// Shows what a write left beside the settings file, such as lock files or temporary ones; sorted,
// as the listing comes in no fixed order.
std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// ---- Reading ----

struct ReadCase {
    const char* what;
    std::string ini;
    std::string section;
    std::string key;
    std::string expected;
};

// Must stand before the table: globals of one file are initialised in the order they are written,
// and the rows below copy this text.
const std::string kJapanese100 = [] {
    std::string s;
    for (int i = 0; i < 100; ++i) s += "絵";
    return s;
}();

// Rows with a zero byte use the s suffix, as a plain literal would end there. The cut at 4096, in
// numbers: 4094 letters and the three bytes of あ make 4097, so the whole character goes and 4094
// bytes stay; 4093 letters and あ make exactly 4096, so あ stays and い goes. In the stray byte row,
// E3 announces three bytes but z breaks the sequence, so E3 counts alone and fills byte 4096.
const ReadCase kReadCases[] = {
    {"plain", R"([S]
k=v
)",
     "S", "k", "v"},
    {"names ignore ASCII letter case", R"([ZuNa1]
FiLe=x
)",
     "zuna1", "FILE", "x"},
    {"other letters are compared exactly", "[Ä]\nk=1\n", "ä", "k", ""},
    {"blanks and tabs around names and values", "  [ S\t]  \n\t key \t=\t v a l \t\n", "S", "k",
     ""},
    {"blanks and tabs around names and values (key)", "  [ S\t]  \n\t key \t=\t v a l \t\n", "S",
     "key", "v a l"},
    {"the asked names are trimmed too", "[S]\nk=v\n", " S\t", "\tk ", "v"},
    {"double quotes removed", "[S]\nk=\"  a b  \"\n", "S", "k", "  a b  "},
    {"single quotes removed", "[S]\nk='x'\n", "S", "k", "x"},
    {"only one outer pair", "[S]\nk=\"\"x\"\"\n", "S", "k", "\"x\""},
    {"unmatched quotes stay", "[S]\nk=\"x'\n", "S", "k", "\"x'"},
    {"a lone quote stays", "[S]\nk=\"\n", "S", "k", "\""},
    {"empty quotes read empty", "[S]\nk=\"\"\n", "S", "k", ""},
    {"semicolon line is a comment", R"([S]
;k=1
   ; k=2
k=3
)",
     "S", "k", "3"},
    {"hash is ordinary text", "[S]\n#k=1\n", "S", "#k", "1"},
    {"hash line is no comment", "[S]\n#k=1\nk=2\n", "S", "k", "2"},
    {"no comment after a value", "[S]\nk=1 ; note\n", "S", "k", "1 ; note"},
    {"value keeps further equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
    {"section name ends at the first ]", "[S]x]\nk=1\n", "S", "k", "1"},
    {"text after ] is ignored", "[S] trailing\nk=1\n", "S", "k", "1"},
    {"first of two equal sections wins", R"([S]
k=1
[s]
k=2
j=3
)",
     "S", "k", "1"},
    {"keys of the second equal section are not seen", "[S]\nk=1\n[s]\nj=3\n", "S", "j", ""},
    {"first of two equal keys wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
    {"a key without = is a key with an empty value", "[S]\nk\nk=1\n", "S", "k", ""},
    {"keys before any section cannot be read", "k=1\n[S]\nj=2\n", "S", "k", ""},
    {"the next section ends the search", "[S]\n[T]\nk=1\n", "S", "k", ""},
    {"CR LF lines", "[S]\r\nk=v\r\n", "S", "k", "v"},
    {"last line without line end", "[S]\nk=v", "S", "k", "v"},
    {"missing section", "[S]\nk=v\n", "T", "k", ""},
    {"missing key", "[S]\nk=v\n", "S", "j", ""},
    {"empty value", "[S]\nk=\n", "S", "k", ""},
    {"empty file", "", "S", "k", ""},
    {"[ without ] is no section header", "[S\nk=1\n", "S", "k", ""},
    {"[ without ] inside a section is an ordinary line", "[S]\n[T\nk=1\n", "S", "k", "1"},
    {"empty section name is never asked for", "[]\nk=1\n", "", "k", ""},
    {"a zero byte ends the value", "[S]\nk=ab\0cd\n"s, "S", "k", "ab"},
    {"a zero byte after the section name", "[S]\0\nk=1\n"s, "S", "k", "1"},
    {"invalid UTF-8 passes through", "[S]\nk=\xff\xfe\x80\n", "S", "k", "\xff\xfe\x80"},
    {"UTF-8 names", "[ズナ1]\nfile=/a/タモ.gif\n", "ズナ1", "file", "/a/タモ.gif"},
    {"byte order mark before the first section", "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "1"},
    // A value reads whole up to 4,096 bytes (a picture path of 100 Japanese characters is 300),
    // and is cut beyond, never inside a character.
    {"a path of 100 Japanese characters reads whole", "[S]\nk=/" + kJapanese100 + "\n", "S", "k",
     "/" + kJapanese100},
    {"exactly 4096 bytes read whole", "[S]\nk=" + std::string(4096, 'b') + "\n", "S", "k",
     std::string(4096, 'b')},
    {"value cut to 4096 bytes", "[S]\nk=" + std::string(4097, 'a') + "\n", "S", "k",
     std::string(4096, 'a')},
    {"quotes go before the cut", "[S]\nk=\"" + std::string(4097, 'a') + "\"\n", "S", "k",
     std::string(4096, 'a')},
    {"a character is never split", "[S]\nk=" + std::string(4094, 'a') + "あ\n", "S", "k",
     std::string(4094, 'a')},
    {"a character ending at byte 4096 stays", "[S]\nk=" + std::string(4093, 'a') + "あい\n", "S",
     "k", std::string(4093, 'a') + "あ"},
    {"a stray byte counts as a character at the cut",
     "[S]\nk=" + std::string(4095, 'a') + "\xE3\x81z\n", "S", "k", std::string(4095, 'a') + "\xE3"},
    {"10 000-byte line", "[S]\nk=" + std::string(10000, 'x') + "\nj=2\n", "S", "j", "2"},
    {"10 000-byte section name", "[" + std::string(10000, 'n') + "]\nk=1\n",
     std::string(10000, 'N'), "k", "1"},
};

// One path serves all rows, because WriteText empties the file before it fills it.
TEST(IniFileRead, Table) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    for (const ReadCase& c : kReadCases) {
        WriteText(path, c.ini);
        EXPECT_EQ(IniFile::read(path, c.section, c.key), c.expected) << c.what;
    }
}

TEST(IniFileRead, FilesThatAreNotSettingsFilesReadEmpty) {
    TempDir dir;
    // A missing file gives the same empty text as a missing key; the reader has no separate sign
    // for failure.
    EXPECT_EQ(IniFile::read(dir.file("missing.ini"), "S", "k"), "");
    EXPECT_EQ(IniFile::read(dir.path(), "S", "k"), "") << "a folder";

    const std::string fifo = dir.file("fifo.ini");
    // Nobody opens the writing end, and a plain blocking open for reading would wait for one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(IniFile::read(fifo, "S", "k"), "") << "a FIFO must not hang the reader";

    // A huge file is refused whole, even with the key at its start.
    const std::string huge = dir.file("huge.ini");
    WriteText(huge, "[S]\nk=1\n");
    // Stretches the file to 5 << 20 = 5,242,880 bytes by adding zero bytes after the key.
    ASSERT_EQ(::truncate(huge.c_str(), 5 << 20), 0);
    EXPECT_EQ(IniFile::read(huge, "S", "k"), "");
}

// ---- Writing ----

struct WriteCase {
    const char* what;
    // Tells a missing file from an empty one, as the text before is empty in both cases.
    bool exists;
    std::string before;
    std::string section, key, value;
    // The whole file expected after the write, not just the changed line.
    std::string after;
};

// A replaced line is rebuilt as key=value with the key's old spelling: "  KEY = old " becomes
// "KEY=new", and in "  k = 1 ;c" the ";c" goes too, being part of the value. A new key goes
// straight after the last key of its section, ahead of the blank lines and comments that lead to
// the next one. A section not yet there is added at the end, and a last line without a line end
// gets one first. A replaced last line stays without its line end.
const WriteCase kWriteCases[] = {
    {"creates the file", false, "", "S", "k", "v", "[S]\nk=v\n"},
    {"empty file", true, "", "S", "k", "v", "[S]\nk=v\n"},
    {"new section at the end", true, "[A]\na=1\n", "S", "k", "v", "[A]\na=1\n[S]\nk=v\n"},
    {"new section after a last line without line end", true, "[A]\na=1", "S", "k", "v",
     "[A]\na=1\n[S]\nk=v\n"},
    {"new section after blank lines", true, "[A]\na=1\n\n", "S", "k", "v",
     "[A]\na=1\n\n[S]\nk=v\n"},
    {"CR LF file keeps CR LF", true, "[A]\r\na=1\r\n", "S", "k", "v",
     "[A]\r\na=1\r\n[S]\r\nk=v\r\n"},
    {"CR LF file without final line end", true, "[A]\r\na=1", "S", "k", "v",
     "[A]\r\na=1\r\n[S]\r\nk=v\r\n"},
    {"new key after the last key of its section", true, R"([S]
a=1
b=2

; the next one
[T]
c=3
)",
     "s", "k", "v", R"([S]
a=1
b=2
k=v

; the next one
[T]
c=3
)"},
    {"new key in an empty section", true, "[S]\n[T]\n", "S", "k", "v", "[S]\nk=v\n[T]\n"},
    {"new key under a last header without line end", true, "[A]\n[S]", "S", "k", "v",
     "[A]\n[S]\nk=v\n"},
    {"new key after a last key without line end", true, "[S]\na=1", "S", "k", "v",
     "[S]\na=1\nk=v\n"},
    {"new key in a CR LF section", true, "[S]\r\na=1\r\n[T]\r\n", "S", "k", "v",
     "[S]\r\na=1\r\nk=v\r\n[T]\r\n"},
    {"replaces in place keeping the key's letter case", true, "[s]\n  KEY = old \nz=1\n", "S",
     "key", "new", "[s]\nKEY=new\nz=1\n"},
    {"replaces a CR LF line", true, "[S]\r\nk=old\r\nz=1\r\n", "S", "k", "new",
     "[S]\r\nk=new\r\nz=1\r\n"},
    {"replaces a last line without line end", true, "[S]\nk=old", "S", "k", "new", "[S]\nk=new"},
    {"replaces a key without =", true, "[S]\nk\n", "S", "k", "1", "[S]\nk=1\n"},
    {"writes into the first of equal sections and keys", true, "[S]\nk=1\nk=2\n[S]\nk=3\n", "S",
     "k", "v", "[S]\nk=v\nk=2\n[S]\nk=3\n"},
    {"a key before any section is not the section's", true, "k=0\n[S]\nj=1\n", "S", "k", "v",
     "k=0\n[S]\nj=1\nk=v\n"},
    {"every other line byte for byte", true,
     "; head\t \n#x=1\n\xff\xfe junk\n[A]\n\t b = 2 \r\n\0zero\n[S]\n  k = 1 ;c\n"s, "S", "k", "2",
     "; head\t \n#x=1\n\xff\xfe junk\n[A]\n\t b = 2 \r\n\0zero\n[S]\nk=2\n"s},
    {"the value is written as given", true, "", "ズナ1", "move", " 2", "[ズナ1]\nmove= 2\n"},
    {"an empty value", true, "[S]\nk=1\n", "S", "k", "", "[S]\nk=\n"},
    {"asked names are trimmed", false, "", " S\t", " k ", "v", "[S]\nk=v\n"},
    {"byte order mark kept", true, "\xEF\xBB\xBF[S]\nk=1\n", "S", "k", "2",
     "\xEF\xBB\xBF[S]\nk=2\n"},
    {"the first line end decides for added lines", true, "[A]\na=1\r\n", "S", "k", "v",
     "[A]\na=1\r\n[S]\nk=v\n"},
    {"[ without ] stays an ordinary line", true, "[S\n", "S", "k", "v", "[S\n[S]\nk=v\n"},
};

TEST(IniFileWrite, Table) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    // Each row starts without a file; only rows that ask for one get it, or else the row before
    // would leave its text behind.
    for (const WriteCase& c : kWriteCases) {
        ::unlink(path.c_str());
        if (c.exists) WriteText(path, c.before);
        EXPECT_TRUE(IniFile::write(path, c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(ReadText(path), c.after) << c.what;
        // The reader trims what the writer kept: " 2" stands in the file as "move= 2" and reads
        // back as "2".
        EXPECT_EQ(IniFile::read(path, c.section, c.key), Trim(c.value)) << c.what << ": reads back";
    }
}

// Each of these would read back as something else. A line end in a value could start a section of
// its own, "S]" would end the name at its first bracket, "a=b" would become the key a, and ";k" a
// comment.
TEST(IniFileWrite, TextsThatWouldBreakTheFileAreRefused) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    const std::string before = "[zuna]\nopen folder=/a/\n";
    WriteText(path, before);
    const struct {
        std::string section, key, value;
    } refused[] = {
        {"S", "k", "a\n[zuna]\nopen folder=/evil/"},
        {"S", "k", "a\rb"},
        {"S", "k", "a\0b"s},
        {"S\n", "k", "v"},
        {"S]", "k", "v"},
        {"", "k", "v"},
        {"S", "", "v"},
        {"S", " \t", "v"},
        {"S", "a=b", "v"},
        {"S", ";k", "v"},
        {"S", "[k", "v"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(IniFile::write(path, r.section, r.key, r.value)) << r.section << "/" << r.key;
        // Compared after each refusal, so a failure points to the request that changed the file.
        EXPECT_EQ(ReadText(path), before);
    }
}

TEST(IniFileWrite, SameValueAgainLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    WriteText(path, "[S]\nk=1\n");
    struct stat st1 {
    }, st2{};
    ASSERT_EQ(::stat(path.c_str(), &st1), 0);
    EXPECT_TRUE(IniFile::write(path, "S", "k", "1"));
    ASSERT_EQ(::stat(path.c_str(), &st2), 0);
    // A new file renamed over the old one would have another inode number, so an equal number
    // shows that the file was not replaced.
    EXPECT_EQ(st1.st_ino, st2.st_ino);
}

// ---- Refused writes and what the file keeps ----

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself instead of following it; the tests that a link stays a link
    // depend on this. The result includes the file type, so callers mask it with 07777 to compare
    // permissions.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode;
}

TEST(IniFileWrite, ReadOnlyFileIsRefusedAndKept) {
    // Root passes every access check, so the owner's write bit is what must refuse here.
    TempDir dir;
    const std::string path = dir.file("t.ini");
    const std::string before = "[S]\nk=1\n";
    WriteText(path, before);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(IniFile::write(path, "S", "k", "2"));
    // The first request would replace a line and this one would add a section: both ways of
    // changing the file must be refused.
    EXPECT_FALSE(IniFile::write(path, "T", "k", "2"));
    EXPECT_EQ(ReadText(path), before);
    EXPECT_EQ(ModeOf(path) & 07777, 0444u);
    // The lock file may stay, but a temporary file left by the refused write may not.
    for (const std::string& name : FolderEntries(dir.path()))
        EXPECT_TRUE(name == "t.ini" || name == "t.ini.lock") << "left behind: " << name;
}

TEST(IniFileWrite, ReadOnlyFolderIsRefusedAndLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    const std::string before = "[S]\nk=1\n";
    WriteText(path, before);
    // The file itself stays writable, so the folder's missing write bit is what must refuse. This
    // has to hold for root too, whom the system would let write.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(IniFile::write(path, "S", "k", "2"));
    EXPECT_FALSE(IniFile::write(dir.file("new.ini"), "S", "k", "2"));
    EXPECT_EQ(ReadText(path), before);
    // Not even a lock file may appear, nor the new file asked for.
    EXPECT_EQ(FolderEntries(dir.path()), std::set<std::string>{"t.ini"});
}

TEST(IniFileWrite, WhatIsNotARegularFileIsRefused) {
    TempDir dir;
    // A folder inside the test's own, so that the lock file beside it goes with the test.
    EXPECT_FALSE(IniFile::write(dir.folder("plain"), "S", "k", "v")) << "a folder";
    ASSERT_EQ(::mkdir(dir.file("sub.ini").c_str(), 0755), 0);
    EXPECT_FALSE(IniFile::write(dir.file("sub.ini"), "S", "k", "v"));
    // The folder in this path does not exist, and the write reports failure.
    EXPECT_FALSE(IniFile::write(dir.file("nofolder/t.ini"), "S", "k", "v"));
    // A settings file linked to a device or a FIFO (as zuna.ini -> /dev/null) reads empty and
    // is never written.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // The target is relative to the link's own folder, so it names the FIFO made just above.
    ASSERT_EQ(::symlink("fifo", dir.file("linked.ini").c_str()), 0);
    EXPECT_FALSE(IniFile::write(dir.file("linked.ini"), "S", "k", "v"));
    EXPECT_EQ(IniFile::read(dir.file("linked.ini"), "S", "k"), "");

    const std::string huge = dir.file("huge.ini");
    WriteText(huge, "[S]\nk=1\n");
    ASSERT_EQ(::truncate(huge.c_str(), 5 << 20), 0);
    EXPECT_FALSE(IniFile::write(huge, "S", "k", "2")) << "never cut a file it could not read";
    // The size must still be the full 5 << 20 bytes: a writer that took the file for empty would
    // have put a few bytes in its place.
    EXPECT_EQ(std::filesystem::file_size(huge), 5u << 20);
    // Separates the two refusals: the file is over the limit, while the link to a FIFO is refused
    // for its kind and not for its size.
    EXPECT_TRUE(IniFile::tooLarge(huge));
    EXPECT_FALSE(IniFile::tooLarge(dir.file("linked.ini")));

    // Only the regular file got a lock file: what is not one takes none beside it.
    std::set<std::string> locks;
    // The length check keeps the subtraction from wrapping round for names shorter than ".lock".
    for (const std::string& name : FolderEntries(dir.path()))
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) locks.insert(name);
    EXPECT_EQ(locks, std::set<std::string>{"huge.ini.lock"});
}

// Covers a link with a relative target, one with an absolute target that does not exist yet, a
// read-only target and a link to itself.
TEST(IniFileWrite, SymbolicLinkIsWrittenThroughAndStaysALink) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
    const std::string target = dir.file("real/zuna.ini");
    const std::string link = dir.file("zuna.ini");
    WriteText(target, "[A]\na=1\n");
    ASSERT_EQ(::symlink("real/zuna.ini", link.c_str()), 0);  // relative to the link's folder

    EXPECT_TRUE(IniFile::write(link, "S", "k", "v"));
    // If the new file were renamed over the link's own path, the link would turn into a regular
    // file and the target would keep its old text.
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(ReadText(target), "[A]\na=1\n[S]\nk=v\n");
    EXPECT_EQ(IniFile::read(link, "S", "k"), "v");

    // A link to a file not there yet creates the target.
    const std::string dangling = dir.file("other.ini");
    ASSERT_EQ(::symlink(dir.file("real/other.ini").c_str(), dangling.c_str()), 0);
    EXPECT_TRUE(IniFile::write(dangling, "S", "k", "v"));
    EXPECT_TRUE(S_ISLNK(ModeOf(dangling)));
    EXPECT_EQ(ReadText(dir.file("real/other.ini")), "[S]\nk=v\n");

    // A read-only target refuses through the link too.
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // The link's own mode says nothing here; the missing write bit of the file behind it has to
    // count.
    EXPECT_FALSE(IniFile::write(link, "S", "k", "w"));
    EXPECT_EQ(IniFile::read(link, "S", "k"), "v");

    const std::string loop = dir.file("loop.ini");
    // A link to itself never leads to a file, so following it has to end in a refusal instead of
    // going round for good.
    ASSERT_EQ(::symlink("loop.ini", loop.c_str()), 0);
    EXPECT_FALSE(IniFile::write(loop, "S", "k", "v"));
}

TEST(IniFileWrite, FileKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir.file("t.ini");
    WriteText(path, "[S]\nk=1\n");
    for (mode_t mode : {0640u, 0600u, 0664u}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        // The mode doubles as a new value each round, written in decimal (0640 gives "416"). An
        // unchanged value would leave the file alone and so prove nothing about the permissions of
        // a rewritten one.
        EXPECT_TRUE(IniFile::write(path, "S", "k", std::to_string(mode)));
        EXPECT_EQ(ModeOf(path) & 07777, mode);
    }
    // Fixes the umask so that the expected mode does not depend on who runs the test: 0666 without
    // the bits of 022 is 0644. It applies to the whole process, so the old one is put back right
    // after the write.
    const mode_t old = ::umask(022);
    EXPECT_TRUE(IniFile::write(dir.file("new.ini"), "S", "k", "v"));
    ::umask(old);
    EXPECT_EQ(ModeOf(dir.file("new.ini")) & 07777, 0644u) << "a new file gets the usual mode";
}

// ---- Several processes at once ----

// Foreign text already in the file: it must come through every write byte for byte.
const std::string kForeign =
    "; shared by every mascot\r\n[zuna]\r\nopen folder=/home/u/pics/\r\n\r\n[ズナ9]\r\nleft=1\r\n";

// Ten names in turn: writes 190 to 199 are the last to touch k0 to k9, so the values they wrote
// are the ones to find at the end.
std::string KeyOf(int i) {
    return "k" + std::to_string(i % 10);
}
// Names the writer and the round, so that a mixed-up or outdated value shows where it came from.
std::string ValueOf(int writer, int i) {
    return "w" + std::to_string(writer) + "-" + std::to_string(i) + std::string(40, 'x');
}

// Starts `count` processes that wait at a gate and then run `work(n)`; exit status 0 means
// success. Returns their ids; closing *gate lets them go.
std::vector<pid_t> StartWriters(int count, int* gate, const std::function<bool(int)>& work) {
    // No byte is ever sent through this pipe. The children block on reading it, and closing the
    // last writing end wakes all of them at once.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    std::vector<pid_t> pids;
    for (int n = 0; n < count; ++n) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[1]);
            char c;
            // Returns 0 at the end of the pipe, which comes only when every copy of the writing
            // end is closed; that is why each child first closes the one it inherited. A read
            // interrupted by a signal is tried again, so no child starts early.
            while (::read(fds[0], &c, 1) < 0 && errno == EINTR) {
            }
            ::_exit(work(n) ? 0 : 1);
        }
        pids.push_back(pid);
    }
    ::close(fds[0]);
    *gate = fds[1];
    return pids;
}

TEST(IniFileConcurrency, WritersAtTheSameMomentLoseNothing) {
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kForeign);
    // 1600 writes in all, each of which has to keep the other writers' sections.
    constexpr int kWriters = 8, kWrites = 200;

    int gate = -1;
    std::vector<pid_t> pids = StartWriters(kWriters, &gate, [&](int n) {
        // Each writer has a section of its own, from ズナ1 to ズナ8; ズナ9 belongs to the text that was
        // there before.
        const std::string section = "ズナ" + std::to_string(n + 1);
        for (int i = 0; i < kWrites; ++i)
            if (!IniFile::write(path, section, KeyOf(i), ValueOf(n, i))) return false;
        return true;
    });
    ::close(gate);

    // Reads take no lock: while the writers run, a reader must always find a whole file.
    int reads = 0, running = kWriters;
    while (running > 0) {
        // This key is there from the start and no writer changes it, so an empty or different
        // answer means that the reader met an incomplete file.
        ASSERT_EQ(IniFile::read(path, "zuna", "open folder"), "/home/u/pics/") << reads;
        ++reads;
        for (pid_t& pid : pids) {
            int status = 0;
            // WNOHANG lets the reading go on while writers are still at work. A reaped writer's
            // number becomes 0 and is skipped from then on, because waitpid(0) would wait for any
            // child of the group.
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
                --running;
            }
        }
    }

    const std::string text = ReadText(path);
    // New sections go to the end, so the foreign text must still be the start of the file, CR LF
    // line ends included.
    EXPECT_EQ(text.substr(0, kForeign.size()), kForeign);
    for (int n = 0; n < kWriters; ++n)
        for (int i = kWrites - 10; i < kWrites; ++i)
            EXPECT_EQ(IniFile::read(path, "ズナ" + std::to_string(n + 1), KeyOf(i)), ValueOf(n, i))
                << "writer " << n << " key " << KeyOf(i);
    // Each section once, ten keys each: nothing doubled.
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // The foreign text has 6 line ends, and each of the 8 sections has a header and 10 keys: 6 + 8
    // * 11 = 94.
    EXPECT_EQ(lines, 6u + kWriters * 11u);
}

TEST(IniFileConcurrency, AWriterKilledMidWayNeverLeavesATornFile) {
    TempDir dir;
    const std::string path = dir.file("zuna.ini");
    WriteText(path, kForeign);
    // Large values keep each rewrite busy for longer, which gives the kill a better chance to land
    // in the middle of one. With 50 keys the file grows to about a million bytes.
    const std::string big(20000, 'b');
    for (int round = 0; round < 5; ++round) {
        int gate = -1;
        std::vector<pid_t> pids = StartWriters(1, &gate, [&](int) {
            // Runs until it is killed; the return below is there only for the function's type.
            for (int i = 0;; ++i) IniFile::write(path, "ズナ1", "k" + std::to_string(i % 50), big);
            return true;
        });
        ::close(gate);
        // Waits 20, 35, 50, 65 and 80 ms in the five rounds, so that the kills come at different
        // points of the work.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
        ::kill(pids[0], SIGKILL);
        ::waitpid(pids[0], nullptr, 0);

        const std::string text = ReadText(path);
        EXPECT_EQ(text.substr(0, kForeign.size()), kForeign);
        // Every complete text ends with a line end here, so another last character would mean a
        // file cut off in the middle of a value.
        EXPECT_EQ(text.back(), '\n');
        // The lock died with the writer: the next write goes through.
        EXPECT_TRUE(IniFile::write(path, "ズナ2", "k", "after"));
        EXPECT_EQ(IniFile::read(path, "ズナ2", "k"), "after");
    }
}

}  // namespace
}  // namespace zuna
