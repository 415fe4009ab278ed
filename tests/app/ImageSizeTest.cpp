/*
 * Checks that ReadPngSize takes the width and height from the header of a PNG written into a
 * scratch folder, and that for each kind of unreadable file in the shared list it returns false
 * without blocking.
 */
#include "app/ImageSize.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "UnreadableFiles.h"

namespace corvatt {
namespace {

TEST(ReadPngSize, ReadsTheHeaderOfARegularFileOnly) {
    testfiles::ScratchFolder folder;
    const std::string png = folder.Path("m.png");
    std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x01\xA4\0\0\x02\x08", 24);
    int width = 0;
    int height = 0;
    EXPECT_TRUE(ReadPngSize(png, width, height));
    EXPECT_EQ(width, 420);
    EXPECT_EQ(height, 520);

    for (const testfiles::UnreadableFile& file : testfiles::UnreadableFiles()) {
        SCOPED_TRACE(file.kind);
        // Each file is named after its entry's index in the list, so every kind gets its own path
        // in the folder.
        const std::string path = folder.Path("file" + std::to_string(&file - testfiles::UnreadableFiles().data()));
        ASSERT_TRUE(file.make(path));
        // read starts true, so a call that never returns leaves the later check failing.
        bool read = true;
        EXPECT_TRUE(testfiles::ReturnsWithoutBlocking(path, [&] { read = ReadPngSize(path, width, height); }));
        EXPECT_FALSE(read);
    }
}

}  // namespace
}  // namespace corvatt
