/*
 * Checks how HidapiBackend pulls a hidraw node name out of a device path, that it gives no
 * descriptor for unknown nodes or unreadable files, and that it reads a small descriptor file. The
 * name cases are driven by a table. The file cases loop over testfiles::UnreadableFiles(), and
 * each file is made fresh in a ScratchFolder.
 */
#include "device/HidapiBackend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "UnreadableFiles.h"

namespace corvatt {
namespace {

TEST(HidapiBackend, NodeNameFromHotPlugAndEnumerationPaths) {
    struct Case {
        const char* path;
        const char* node;
    };
    // The cases show the name is the last '#' or '/' segment, lowercased, and only when "hidraw"
    // is followed by digits. A bare "/dev/hidraw" or an instance-id segment gives "".
    const Case cases[] = {
        {"\\\\?\\HID#VID_1209&PID_0001&MI_02#hidraw3", "hidraw3"},
        {"\\\\?\\HID#VID_1209&PID_0001&MI_02#HIDRAW12", "hidraw12"},
        {"/dev/hidraw0", "hidraw0"},
        {"/dev/hidrawx#hidraw4", "hidraw4"},
        {"/dev/hidraw", ""},
        {"\\\\?\\HID#VID_1209&PID_0001&MI_02#8&2C5E1A01&0&0000", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HidapiBackend::HidrawNodeName(c.path), c.node) << c.path;
    }
}

TEST(HidapiBackend, UnknownNodesHaveNoDescriptor) {
    HidapiBackend backend;
    std::vector<std::uint8_t> descriptor;
    // One path holds a name that parses but has no readable descriptor, and the other holds no
    // name at all; both give false.
    EXPECT_FALSE(backend.ReadReportDescriptor("\\\\?\\HID#VID_1209&PID_0001&MI_02#hidraw999999", descriptor));
    EXPECT_FALSE(backend.ReadReportDescriptor("no node here", descriptor));
    EXPECT_EQ(backend.Open(""), nullptr);
}

// The descriptor file is read with a bound: what is not a small regular file gives no
// descriptor instead of an endless read or a wait.
TEST(HidapiBackend, DescriptorFileThatIsNotASmallRegularFileIsRefused) {
    testfiles::ScratchFolder folder;
    for (const testfiles::UnreadableFile& file : testfiles::UnreadableFiles()) {
        SCOPED_TRACE(file.kind);
        // Each file is named by its index in the list, so the third kind is made at "file2".
        const std::string path = folder.Path("file" + std::to_string(&file - testfiles::UnreadableFiles().data()));
        ASSERT_TRUE(file.make(path));
        // The vector starts non-empty and the flag starts true, so the checks below prove that a
        // refused read clears the output and returns false.
        std::vector<std::uint8_t> descriptor = {1};
        bool read = true;
        EXPECT_TRUE(testfiles::ReturnsWithoutBlocking(
            path, [&] { read = HidapiBackend::ReadDescriptorFile(path, descriptor); }));
        EXPECT_FALSE(read);
        EXPECT_TRUE(descriptor.empty());
    }
    const std::string real = folder.Path("report_descriptor");
    // The length is passed explicitly, so all five bytes are written as they stand.
    std::ofstream(real, std::ios::binary) << std::string("\x06\x01\xFF\x09\x10", 5);
    std::vector<std::uint8_t> descriptor;
    EXPECT_TRUE(HidapiBackend::ReadDescriptorFile(real, descriptor));
    EXPECT_EQ(descriptor, (std::vector<std::uint8_t>{0x06, 0x01, 0xFF, 0x09, 0x10}));
}

}  // namespace
}  // namespace corvatt
