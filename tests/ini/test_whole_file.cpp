/*
 * Checks that a settings file is read whole or turned away, with its size limit as the border, and
 * that a write reaches the end of its buffer or reports failure. Both tests use real files and
 * descriptors in a temporary folder, so the kernel decides about FIFOs, folders and access modes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "ini/whole_file.h"
#include "temp_dir.h"
#include "testutil.h"

namespace zuna {

TEST(ReadWholeFile, TakesARegularFileUpToTheLimitWhole) {
    test::TempDir dir(test::MemoryFolder());
    const std::string limit(kMaxSettingsFileBytes, 'x');
    test::WriteFile(dir.file("empty.ini"), "");
    test::WriteFile(dir.file("small.ini"), "[S]\r\nk=v\r\n");
    test::WriteFile(dir.file("limit.ini"), limit);
    // One byte over: together with limit.ini this pins the limit as inclusive.
    test::WriteFile(dir.file("over.ini"), limit + "x");
    ASSERT_EQ(::mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
    struct Case {
        const char* name;
        FileLoad load;
        std::size_t size;
    } cases[] = {
        {"empty.ini", FileLoad::Loaded, 0},
        {"small.ini", FileLoad::Loaded, 10},
        {"limit.ini", FileLoad::Loaded, kMaxSettingsFileBytes},
        {"over.ini", FileLoad::Refused, 0},
        {"missing.ini", FileLoad::Missing, 0},
        {"", FileLoad::Refused, 0},          // the folder itself, named with a final "/"
        {"fifo.ini", FileLoad::Refused, 0},  // no writer: a blocking open would wait for good
    };
    for (const Case& c : cases) {
        // Old content must be replaced, not added to: for empty.ini an untouched string would give
        // size 3 instead of 0.
        std::string out = "old";
        EXPECT_EQ(ReadWholeFile(dir.file(c.name), out), c.load) << c.name;
        if (c.load == FileLoad::Loaded) {
            EXPECT_EQ(out.size(), c.size) << c.name;
        }
    }
    std::string out;
    ASSERT_EQ(ReadWholeFile(dir.file("small.ini"), out), FileLoad::Loaded);
    EXPECT_EQ(out, "[S]\r\nk=v\r\n");
}

TEST(WriteAll, WritesEveryByteOrSaysItCouldNot) {
    test::TempDir dir(test::MemoryFolder());
    // The explicit length 2 keeps the zero byte, where a plain C string would end; a write that
    // stopped at it would lose the "b".
    const std::string data = std::string(300000, 'a') + std::string("\0b", 2);
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteAll(fd, data));
    ::close(fd);
    EXPECT_EQ(test::ReadFile(dir.file("out")), data);

    // Writing to a read-only descriptor fails whatever rights the user has, so this also holds for
    // root.
    const int readOnly = ::open(dir.file("out").c_str(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    EXPECT_FALSE(WriteAll(readOnly, "x"));
    ::close(readOnly);
    EXPECT_TRUE(WriteAll(-1, ""));  // nothing to write is no error
}

}  // namespace zuna
