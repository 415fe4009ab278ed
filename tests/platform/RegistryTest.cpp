/*
 * Tests the registry layer: the Read and Write helpers over any Registry, MemoryRegistry as a
 * fake, and IniRegistry, which stores keys as sections and values as name=value lines in one file.
 * The checks cover key creation on read, letter-case folding, and a 255-byte limit on readable
 * strings. They also cover falling back to memory when the file cannot be used, escaping on round
 * trip, refused names, lenient parsing, and atomic replacement with private permissions. Finally,
 * they check that changes made through another object are seen.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/IniRegistry.h"
#include "platform/Log.h"
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"

namespace corvatt {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr std::string_view kKey = "SOFTWARE\\Corvatt";

// Builds long test strings; a count of 0 or less gives an empty string.
std::string Repeat(std::string_view unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

TEST(Registry, ApplicationKeyIsUnderSoftware) { EXPECT_EQ(ApplicationKey("Corvatt"), "SOFTWARE\\Corvatt"); }

TEST(Registry, AbsentKeyIsNotFoundUntilCreatedAndWritesNeedTheKey) {
    TempDir dir;
    // Neither the Corvatt folder nor the file exists yet.
    IniRegistry registry(dir / "Corvatt/registry.ini");

    EXPECT_EQ(registry.OpenKey(kKey), RegistryStatus::kNotFound);
    // A write fails on a missing key instead of creating it, and the failed write leaves no file
    // behind.
    EXPECT_FALSE(WriteRegistryDecimal(registry, kKey, "LCID", 2052));
    EXPECT_FALSE(std::filesystem::exists(registry.Path()));

    // Reading through ReadRegistryInt creates the missing key and counts as 0.
    EXPECT_EQ(ReadRegistryInt(registry, kKey, "exit_mode"), 0);
    EXPECT_EQ(registry.OpenKey(kKey), RegistryStatus::kOk);
    EXPECT_EQ(ReadFile(registry.Path()), "[SOFTWARE\\Corvatt]\n");

    EXPECT_TRUE(WriteRegistryDecimal(registry, kKey, "LCID", 2052));
    EXPECT_TRUE(WriteRegistryString(registry, kKey, "exit_mode", "1"));
    EXPECT_EQ(ReadRegistryInt(registry, kKey, "LCID"), 2052);
    // Values are written in the order they were set, each as name=value under the section header.
    EXPECT_EQ(ReadFile(registry.Path()), "[SOFTWARE\\Corvatt]\nLCID=2052\nexit_mode=1\n");
}

TEST(Registry, KeysAndNamesIgnoreLetterCaseAndParentsExist) {
    MemoryRegistry registry;
    ASSERT_TRUE(registry.CreateKey("SOFTWARE\\Corvatt"));
    // Key paths and value names match without regard to letter case, and a parent path opens once
    // a child exists.
    EXPECT_EQ(registry.OpenKey("software\\corvatt"), RegistryStatus::kOk);
    EXPECT_EQ(registry.OpenKey("SOFTWARE"), RegistryStatus::kOk);
    // A prefix of a component is not a parent, so SOFTWARE\Corv does not match SOFTWARE\Corvatt.
    EXPECT_EQ(registry.OpenKey("SOFTWARE\\Corv"), RegistryStatus::kNotFound);
    ASSERT_TRUE(WriteRegistryString(registry, "Software\\CORVATT", "DeviceType", "102"));
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "devicetype"), 102);
    // Writing under another spelling replaces the stored value instead of adding a second one.
    ASSERT_TRUE(WriteRegistryString(registry, kKey, "DEVICETYPE", "201"));
    std::string value;
    EXPECT_EQ(registry.QueryValue(kKey, "DeviceType", value), RegistryStatus::kOk);
    EXPECT_EQ(value, "201");
}

TEST(Registry, ReadsUnderThe255ByteRule) {
    struct Case {
        std::string stored;
        bool readable;
        int decimal;
    };
    // A string is readable only if its UTF-16 form plus terminator fits in 255 bytes: 126
    // characters take 254 bytes, while 127 take 256 and fail. Each three-byte UTF-8 sequence
    // counts as one unit and each four-byte one as two, so the limits fall at 126 and 63. Decimals
    // skip leading spaces, take a sign and digits, and stop at the first other character ("12ab"
    // gives 12); anything else gives 0.
    const Case cases[] = {
        {"2052", true, 2052},
        {"", true, 0},
        {"abc", true, 0},
        {"12ab", true, 12},
        {" -7", true, -7},
        {Repeat("x", 126), true, 0},             // 254 bytes as UTF-16
        {"1" + Repeat(" ", 125), true, 1},       // still fits
        {"1" + Repeat(" ", 126), false, 0},      // 256 bytes: too long, reads as 0
        {Repeat("\xE4\xB8\xAD", 126), true, 0},  // 126 CJK characters, 378 bytes of UTF-8
        {Repeat("\xE4\xB8\xAD", 127), false, 0},
        {Repeat("\xF0\x9F\x98\x80", 63), true, 0},  // surrogate pairs count twice
        {Repeat("\xF0\x9F\x98\x80", 64), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MemoryRegistry registry;
        ASSERT_TRUE(registry.CreateKey(kKey));
        ASSERT_TRUE(registry.SetValue(kKey, "LCID", c.stored));
        // The preset text shows that an unreadable value clears the output instead of leaving it
        // as it was.
        std::string value = "left over";
        const RegistryStatus status = ReadRegistryString(registry, kKey, "LCID", value);
        EXPECT_EQ(status == RegistryStatus::kOk, c.readable);
        EXPECT_EQ(value, c.readable ? c.stored : std::string());
        EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), c.decimal);
    }
}

TEST(Registry, MissingValueAndFailingStoreReadAsZero) {
    MemoryRegistry registry;
    ASSERT_TRUE(registry.CreateKey(kKey));
    std::string value;
    EXPECT_EQ(ReadRegistryString(registry, kKey, "LCID", value), RegistryStatus::kNotFound);
    EXPECT_EQ(ReadRegistryInt(registry, kKey, "LCID"), 0);

    // A failing store makes every call fail; WriteCount staying 0 shows the write stopped before
    // reaching the store.
    registry.SetFailing(true);
    EXPECT_EQ(registry.OpenKey(kKey), RegistryStatus::kError);
    EXPECT_EQ(ReadRegistryInt(registry, kKey, "LCID"), 0);
    EXPECT_FALSE(WriteRegistryDecimal(registry, kKey, "LCID", 1033));
    EXPECT_EQ(registry.WriteCount(), 0);
}

// A file that cannot be read or written is reported once; the run goes on with its values in
// memory, and what stands in the file's place is left as it is.
TEST(Registry, FileThatCannotBeUsedIsReportedOnceAndValuesLiveInMemory) {
    std::vector<std::string> log;
    // The sink captures the local vector by reference, so it is reset at the end before the vector
    // goes away.
    Log::SetSink([&](std::string_view line) { log.emplace_back(line); });
    const struct {
        const char* kind;
        std::function<std::string(TempDir&)> make;  // the path of the file
    } cases[] = {
        {"folder in its place",
         [](TempDir& dir) {
             std::filesystem::create_directory(dir / "registry.ini");
             return dir / "registry.ini";
         }},
        {"path through a file",
         [](TempDir& dir) {
             WriteFile(dir / "blocker", "not a folder");
             return dir / "blocker/registry.ini";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        log.clear();
        TempDir dir;
        const std::string path = c.make(dir);
        IniRegistry registry(path);
        EXPECT_EQ(registry.OpenKey(kKey), RegistryStatus::kNotFound);
        // The file cannot be read, yet the key is created and the value counts as 0, as with a
        // missing file.
        EXPECT_EQ(ReadRegistryInt(registry, kKey, "LCID"), 0);  // creates the key
        EXPECT_EQ(registry.OpenKey(kKey), RegistryStatus::kOk);
        EXPECT_TRUE(WriteRegistryDecimal(registry, kKey, "LCID", 1033));
        EXPECT_TRUE(WriteRegistryDecimal(registry, kKey, "DeviceType", 102));
        EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), 1033);
        EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "DeviceType"), 102);
        EXPECT_TRUE(registry.DeleteValue(kKey, "DeviceType"));
        EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "DeviceType"), 0);
        EXPECT_TRUE(registry.InMemory());
        // Exactly one log line names the path, however many operations follow.
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
        // Whatever blocks the path is left in place, and no regular file is written there.
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
    }
    Log::SetSink({});
}

// A file read once and then no longer writable keeps the values it held.
TEST(Registry, FileThatCannotBeWrittenKeepsWhatWasRead) {
    TempDir dir;
    WriteFile(dir / "registry.ini", "[SOFTWARE\\Corvatt]\nLCID=2052\n");
    IniRegistry registry(dir / "registry.ini");
    // This first read loads the file's contents into the object.
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), 2052);
    // A folder takes the file's place: it can neither be read nor written any more.
    std::filesystem::remove_all(dir / "registry.ini");
    std::filesystem::create_directory(dir / "registry.ini");
    // The reread fails now, yet the value read earlier is kept instead of being dropped.
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), 2052);
    EXPECT_TRUE(WriteRegistryDecimal(registry, kKey, "DeviceType", 201));
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "DeviceType"), 201);
    EXPECT_TRUE(registry.InMemory());
}

TEST(Registry, ValuesRoundTripThroughTheFile) {
    TempDir dir;
    IniRegistry writer(dir / "registry.ini");
    ASSERT_TRUE(writer.CreateKey(kKey));
    // Each value holds something the line format could confuse: line breaks and control bytes,
    // surrounding spaces and an equals sign, a bracketed line, a literal backslash sequence, and
    // an empty string.
    const std::pair<std::string, std::string> values[] = {
        {"chinese", "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87"},
        {"path", "C:\\Program Files\\x\\"},
        {"lines", "one\ntwo\r\nthree\x01"},
        {"spaces", "  padded = yes  "},
        {"brackets", "[not a section]"},
        {"escape_like", "\\x41 stays"},
        {"empty", ""},
    };
    for (const auto& [name, text] : values) {
        ASSERT_TRUE(writer.SetValue(kKey, name, text)) << name;
    }
    const std::string file = ReadFile(writer.Path());
    // One header line plus one line per value makes 8, so embedded line breaks must be written
    // escaped.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 8) << file;

    // A second object reads the file fresh, so the check covers the file contents and not a cache.
    IniRegistry reader(dir / "registry.ini");
    for (const auto& [name, text] : values) {
        std::string read;
        EXPECT_EQ(reader.QueryValue(kKey, name, read), RegistryStatus::kOk) << name;
        EXPECT_EQ(read, text) << name;
    }
}

TEST(Registry, NamesTheFileCannotHoldAreRefused) {
    TempDir dir;
    IniRegistry registry(dir / "registry.ini");
    ASSERT_TRUE(registry.CreateKey(kKey));
    // Names with '=', a line break or a leading bracket could not be read back as the same name,
    // so they are refused, as is a key with a line break. The file keeps only the header written
    // by CreateKey.
    EXPECT_FALSE(registry.SetValue(kKey, "a=b", "1"));
    EXPECT_FALSE(registry.SetValue(kKey, "line\nbreak", "1"));
    EXPECT_FALSE(registry.SetValue(kKey, "[section]", "1"));
    EXPECT_FALSE(registry.CreateKey("bad\nkey"));
    EXPECT_EQ(ReadFile(registry.Path()), "[SOFTWARE\\Corvatt]\n");
}

TEST(Registry, ParseToleratesHandEditedFiles) {
    // Lines before any section and lines without '=' are dropped, and CRLF endings are accepted.
    // Of two duplicate names the later wins, and the last line needs no line break.
    const RegistryTree tree = IniRegistry::Parse(
        "\xEF\xBB\xBF"
        "orphan=1\r\n"
        "[SOFTWARE\\Corvatt]\r\n"
        "LCID=1031\r\n"
        "no equals sign\r\n"
        "LCID=2052\r\n"
        "\r\n"
        "[Other]\n"
        "exit_mode=1");
    ASSERT_EQ(tree.Keys().size(), 2u);
    const RegistryTree::Value* lcid = tree.FindValue(kKey, "LCID");
    ASSERT_NE(lcid, nullptr);
    EXPECT_EQ(lcid->text, "2052");
    // A single value under the first key shows the duplicate LCID replaced the first one and was
    // not added.
    EXPECT_EQ(tree.Keys()[0].values.size(), 1u);
    ASSERT_NE(tree.FindValue("Other", "exit_mode"), nullptr);
    EXPECT_EQ(tree.FindValue("Other", "exit_mode")->text, "1");
}

TEST(Registry, WriteReplacesTheFileAtomically) {
    TempDir dir;
    IniRegistry registry(dir / "registry.ini");
    ASSERT_TRUE(registry.CreateKey(kKey));
    ASSERT_TRUE(registry.SetValue(kKey, "LCID", "1033"));
    const std::string before = ReadFile(registry.Path());

    // A reader holding the old file keeps a complete old file; the path holds the new one.
    const int old_fd = ::open(registry.Path().c_str(), O_RDONLY);
    ASSERT_GE(old_fd, 0);
    ASSERT_TRUE(registry.SetValue(kKey, "LCID", "2052"));
    char buffer[256] = {};
    const ssize_t n = ::pread(old_fd, buffer, sizeof buffer - 1, 0);
    ::close(old_fd);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), before);
    EXPECT_EQ(ReadFile(registry.Path()), "[SOFTWARE\\Corvatt]\nLCID=2052\n");

    // No temporary file is left beside it, and the file is private to the user.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++entries;
    }
    // A single entry shows the temporary file used for the replacement was moved into place, not
    // left behind.
    EXPECT_EQ(entries, 1);
    const auto perms = std::filesystem::status(registry.Path()).permissions();
    // Group and other permission bits must all be clear.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST(Registry, SeesChangesMadeThroughAnotherObject) {
    TempDir dir;
    IniRegistry first(dir / "registry.ini");
    IniRegistry second(dir / "registry.ini");
    ASSERT_TRUE(first.CreateKey(kKey));
    ASSERT_TRUE(second.SetValue(kKey, "DeviceType", "101"));
    // The first object sees the second's write, so each read consults the file again.
    EXPECT_EQ(ReadRegistryDecimal(first, kKey, "DeviceType"), 101);
    ASSERT_TRUE(first.DeleteValue(kKey, "DeviceType"));
    // Deleting a value that is already absent still succeeds.
    EXPECT_TRUE(second.DeleteValue(kKey, "DeviceType"));  // already gone
    std::string value;
    EXPECT_EQ(second.QueryValue(kKey, "DeviceType", value), RegistryStatus::kNotFound);
}

TEST(Registry, DefaultPathFollowsXdgConfigHome) {
    // When XDG_CONFIG_HOME is set, HOME is ignored; without it, HOME/.config is used.
    EXPECT_EQ(IniRegistry::DefaultPath(Environment({{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/h"}}), "Corvatt"),
              "/cfg/Corvatt/registry.ini");
    EXPECT_EQ(IniRegistry::DefaultPath(Environment({{"HOME", "/h"}}), "Corvatt"), "/h/.config/Corvatt/registry.ini");
}

}  // namespace
}  // namespace corvatt
