// The text file reader the stage loader stands on: only CR LF ends a line,
// long lines are cut to the buffer and continue, nothing is written past
// the buffer.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "tests/support/temp_files.h"

namespace {

class FileReaderTest : public tempfiles::BaseDirFixture {
protected:
    void SetUp() override { StartIn("files"); }
};

struct LineCase {
    const char* name;
    std::string content;
    int size;                          // buffer size handed to ReadFileLine
    std::vector<std::string> lines;    // every line read until the end flag
};

TEST_F(FileReaderTest, SplitsLinesOnlyAtCrLfAndCutsToTheBuffer) {
    const LineCase cases[] = {
        {"crlf lines", "10,20,30,40\r\n5,6,7,8\r\n", 64, {"10,20,30,40", "5,6,7,8"}},
        {"lone LF and CR stay in the line", "a\nb\rc\r\nd", 64, {"a\nb\rc", "d"}},
        {"last line without an end", "x\r\ny", 64, {"x", "y"}},
        {"long line cut, rest next call", "abcdefgh\r\nij", 4, {"abc", "def", "gh", "ij"}},
        {"line that exactly fills the buffer", "abc\r\nd\r\n", 4, {"abc", "d"}},
        {"cut right before CR LF", "abcde\r\nf", 3, {"ab", "cd", "e", "f"}},
        {"CR at the cut, LF after", "ab\r\n", 3, {"ab"}},
        {"CR then CR LF", "a\r\r\nb", 64, {"a\r", "b"}},
        {"empty lines", "\r\n\r\nz", 64, {"", "", "z"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Write("f.txt", c.content);
        int h = OpenReadFile("f.txt", 0);
        ASSERT_GT(h, 0);
        std::vector<std::string> got;
        for (int guard = 0; guard < 50 && IsReadFileAtEnd(h) == 0; guard++) {
            std::vector<char> buf(c.size + 8, '#');
            ReadFileLine(buf.data(), c.size, h);
            // Zero-terminated within the buffer, nothing written after it.
            ASSERT_NE(std::memchr(buf.data(), 0, c.size), nullptr);
            for (int i = c.size; i < c.size + 8; i++) ASSERT_EQ(buf[i], '#');
            got.push_back(buf.data());
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(IsReadFileAtEnd(h), 1);
        CloseReadFile(h);
    }
}

TEST_F(FileReaderTest, EmptyFileIsAtEndAtOnceAndReadsEmpty) {
    Write("empty.txt", "");
    int h = OpenReadFile("empty.txt", 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(IsReadFileAtEnd(h), 1);
    char buf[8] = "zzzzzzz";
    ReadFileLine(buf, sizeof buf, h);
    EXPECT_STREQ(buf, "");
    CloseReadFile(h);
}

TEST_F(FileReaderTest, OpensByGamePathWithBackslashesAndAnyCase) {
    ASSERT_EQ(mkdir((dir_ + "/media").c_str(), 0755), 0);
    Write("media/firstmap.txt", "1,2,3,4\r\n");
    int h = OpenReadFile("MEDIA\\FirstMap.TXT", 0);
    ASSERT_GT(h, 0);
    char buf[32];
    ReadFileLine(buf, sizeof buf, h);
    EXPECT_STREQ(buf, "1,2,3,4");
    CloseReadFile(h);
}

TEST_F(FileReaderTest, FailuresAreSafe) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenReadFile("media\\nothere.txt", 0), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("OpenReadFile"), std::string::npos);
    EXPECT_NE(err.find("nothere.txt"), std::string::npos);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);

    // A folder is not a readable file.
    ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenReadFile("sub", 0), 0);
    testing::internal::GetCapturedStderr();

    // Handles never issued or already closed: no read, no write.
    Write("f.txt", "abc\r\n");
    int h = OpenReadFile("f.txt", 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(CloseReadFile(h), 0);
    char buf[4] = "xyz";
    for (int bad : {h, 0, -1, 12345}) {
        EXPECT_EQ(ReadFileLine(buf, sizeof buf, bad), -1);
        EXPECT_NE(IsReadFileAtEnd(bad), 0) << "a reader loop must not spin on handle " << bad;
    }
    // Buffer sizes below one touch nothing; size one yields an empty string.
    h = OpenReadFile("f.txt", 0);
    char one[2] = {'q', 'q'};
    EXPECT_EQ(ReadFileLine(one, 0, h), -1);
    EXPECT_EQ(ReadFileLine(one, -5, h), -1);
    EXPECT_EQ(ReadFileLine(nullptr, 10, h), -1);
    EXPECT_EQ(one[0], 'q');
    ReadFileLine(one, 1, h);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[1], 'q');
    CloseReadFile(h);
}

}  // namespace
