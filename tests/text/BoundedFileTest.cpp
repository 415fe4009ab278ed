/*
 * Tests text::ReadRegularFile against the special files from UnreadableFiles and against ordinary
 * files of chosen sizes. Each special file must be refused as kNotRegular or kTooLarge within the
 * ReturnsWithoutBlocking deadline. Regular files up to the bound are read byte for byte, and one
 * byte over the bound is refused. A missing path gives kMissing, and a symbolic link to a regular
 * file is read as its target. Every output string starts as "stale", so each check also proves
 * that a refused read leaves it empty.
 */
#include "common/text/BoundedFile.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "UnreadableFiles.h"

namespace corvatt {
namespace {

using testfiles::ScratchFolder;

// Binary mode keeps the NUL, CR LF and 0xFF bytes of the test content unchanged on disk.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(ReadRegularFile, RefusesWhatIsNotABoundedRegularFileWithoutBlocking) {
    // Matches the order of UnreadableFiles: the folder, the FIFO and the link to /dev/zero are not
    // regular, and the sparse file is too large. The size assertion catches a list change that
    // would misalign the two.
    const text::FileRead expected[] = {text::FileRead::kNotRegular, text::FileRead::kNotRegular,
                                       text::FileRead::kNotRegular, text::FileRead::kTooLarge};
    ASSERT_EQ(std::size(expected), testfiles::UnreadableFiles().size());
    ScratchFolder folder;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const testfiles::UnreadableFile& file = testfiles::UnreadableFiles()[i];
        SCOPED_TRACE(file.kind);
        // Files are named by index, so each kind gets its own path in the scratch folder.
        const std::string path = folder.Path(std::to_string(i));
        ASSERT_TRUE(file.make(path));
        std::string bytes = "stale";
        // Starting from kOk means a read that never assigns a result still fails the comparison
        // that follows.
        text::FileRead result = text::FileRead::kOk;
        EXPECT_TRUE(testfiles::ReturnsWithoutBlocking(path, [&] { result = text::ReadRegularFile(path, bytes); }));
        EXPECT_EQ(result, expected[i]);
        EXPECT_EQ(bytes, "");
    }
}

TEST(ReadRegularFile, ReadsAFileUpToTheBound) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::string content;
        std::size_t bound;
        text::FileRead result;
    };
    // The length is given explicitly because the embedded NUL would otherwise end the literal
    // after one byte.
    const std::string binary("a\0b\r\n\xFF", 6);
    // The last case writes 200000 bytes and uses the library's kMaxTextFileBytes as the bound, so
    // the whole content must come back.
    const Case cases[] = {
        {"empty", "", 4, text::FileRead::kOk},
        {"binary bytes", binary, 6, text::FileRead::kOk},
        {"exactly the bound", "1234", 4, text::FileRead::kOk},
        {"one byte above", "12345", 4, text::FileRead::kTooLarge},
        {"larger than one read", std::string(200000, 'x'), text::kMaxTextFileBytes, text::FileRead::kOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path(c.name);
        Write(path, c.content);
        std::string bytes = "stale";
        EXPECT_EQ(text::ReadRegularFile(path, bytes, c.bound), c.result);
        // On kOk the bytes must equal the content; on any refusal they must be empty.
        EXPECT_EQ(bytes, c.result == text::FileRead::kOk ? c.content : "");
    }
    std::string bytes = "stale";
    EXPECT_EQ(text::ReadRegularFile(folder.Path("missing"), bytes), text::FileRead::kMissing);
    EXPECT_EQ(bytes, "");
    // A link to a regular file is that file.
    const std::string target = folder.Path("exactly the bound");
    // The link points at the file written by the "exactly the bound" case, so it must come after
    // the loop. `bytes` is "" after the missing-file check and must become "1234".
    ASSERT_TRUE(testfiles::MakeLinkTo(target, folder.Path("link")));
    EXPECT_EQ(text::ReadRegularFile(folder.Path("link"), bytes), text::FileRead::kOk);
    EXPECT_EQ(bytes, "1234");
}

}  // namespace
}  // namespace corvatt
