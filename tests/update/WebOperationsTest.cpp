/*
 * Checks the update code's web helpers and package unpacking against an in-memory HTTP client and
 * temporary folders. CompareVersions is fed a table of version pairs, and WebGetText and
 * Downloader are run against MemoryHttpClient resources that answer, fail part way, lack a length,
 * use plain http or are missing. UnpackPackage gets archives built with WriteZip, some holding
 * names that would land outside the output folder and some over the given limits. Each test makes
 * its own client and folder; one Downloader is reused across calls to show which progress value
 * carries over between downloads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "UpdateTestSupport.h"
#include "platform/MemoryHttpClient.h"
#include "platform/UnpackPackage.h"
#include "update/WebOperations.h"

namespace corvatt {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

using testing::ReadAll;

TEST(CompareVersions, Cases) {
    struct Case {
        const char* installed;
        const char* latest;
        int result;
    };
    // The table fixes the result codes: 1 when latest is higher, -1 when lower, 0 when equal, and
    // 2 for "1.0" against "1.0.1" and for an empty latest against "1.0.1". Parts compare as
    // numbers, so "1.0.10" is above "1.0.9" although it sorts lower as text; "1..2" equals
    // "1.0.2", a trailing letter is ignored, and "1.0.x" counts below "1.0.1".
    const Case cases[] = {
        {"1.0.1", "1.0.2", 1}, {"1.0.10", "1.0.9", -1},
        {"1.0", "1.0.1", 2},   {"1.1.0", "1.0.9", -1},
        {"1.0.1", "1.0.1", 0}, {"102", "103", 1},
        {"1..2", "1.0.2", 0},  {"1.0.2b", "1.0.2", 0},
        {"1.0.x", "1.0.1", 1}, {"", "", 0},
        {"1.0.1", "", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompareVersions(c.installed, c.latest), c.result) << c.installed << " vs " << c.latest;
    }
}

TEST(WebGetText, ResultCodes) {
    MemoryHttpClient http;
    http.Put("https://u/version", "1.0.2");
    std::string text = "old";
    bool verified = false;
    // The optional flag is filled in for the https address and comes back true.
    EXPECT_EQ(WebGetText(http, "https://u/version", text, &verified), kWebDone);
    EXPECT_EQ(text, "1.0.2");
    EXPECT_TRUE(verified);

    // An address the server does not have (a 404 page is no answer) and a read that fails.
    text = "kept";
    // A failed fetch leaves the output alone: "kept" survives both the unknown address and the
    // read that stops part way.
    EXPECT_EQ(WebGetText(http, "https://u/missing", text), kWebFailed);
    http.Put("https://u/cut", MemoryHttpClient::Resource{std::string(30000, 'x'), true, true, 20000});
    EXPECT_EQ(WebGetText(http, "https://u/cut", text), kWebFailed);
    EXPECT_EQ(text, "kept");

    // An unavailable client gives kWebNoSession, not kWebFailed, even for an address that answered
    // before.
    http.SetAvailable(false);
    EXPECT_EQ(WebGetText(http, "https://u/version", text), kWebNoSession);
}

// Progress as posted: a 25,000-byte file read in 10,240-byte pieces, with and without a length.
TEST(Downloader, ProgressKeepsTheLastValueAcrossDownloads) {
    TempFolder folder;
    const std::string path = folder.Path() + "/file.zip";
    MemoryHttpClient http;
    const std::string body(25000, 'z');
    http.Put("https://u/known", body);
    http.Put("https://u/unknown", MemoryHttpClient::Resource{body, false});

    Downloader downloader;
    std::vector<int> posted;
    auto post = [&posted](int percent) { posted.push_back(percent); };
    // The posted sequence is fixed exactly, so any change to when Downloader posts progress
    // changes these vectors.
    EXPECT_EQ(downloader.Download(http, "https://u/known", path, post), kWebDone);
    EXPECT_EQ(posted, (std::vector<int>{2, 8, 10, 55, 100}));
    EXPECT_EQ(ReadAll(path), body);

    posted.clear();
    // The reused downloader posts a leading 0 that the first download did not.
    EXPECT_EQ(downloader.Download(http, "https://u/known", path, post), kWebDone);
    EXPECT_EQ(posted, (std::vector<int>{0, 2, 8, 10, 55, 100}));

    posted.clear();
    // Without a length the 55 step is gone; 100 is still posted at the end and is what LastPosted
    // keeps.
    EXPECT_EQ(downloader.Download(http, "https://u/unknown", path, post), kWebDone);
    EXPECT_EQ(posted, (std::vector<int>{0, 2, 8, 10, 100}));
    EXPECT_EQ(downloader.LastPosted(), 100);
}

TEST(Downloader, FailuresAndVerification) {
    TempFolder folder;
    const std::string path = folder.Path() + "/file.zip";
    MemoryHttpClient http;
    http.Put("https://u/cut", MemoryHttpClient::Resource{std::string(30000, 'x'), true, true, 10240});
    http.Put("http://u/plain", MemoryHttpClient::Resource{"abc", true, false});
    Downloader downloader;
    std::vector<int> posted;
    auto post = [&posted](int percent) { posted.push_back(percent); };

    // A missing address still posts 2 before it fails.
    EXPECT_EQ(downloader.Download(http, "https://u/missing", path, post), kWebFailed);
    EXPECT_EQ(posted, (std::vector<int>{2}));
    EXPECT_EQ(downloader.Download(http, "https://u/cut", path, post), kWebFailed);
    // Only the last value is checked, because how many steps come before the cut is not fixed
    // here.
    EXPECT_NE(posted.back(), 100) << "a cut download never reports completion";

    bool verified = true;
    // A plain http download succeeds but reports itself unverified through the flag.
    EXPECT_EQ(downloader.Download(http, "http://u/plain", path, post, &verified), kWebDone);
    EXPECT_FALSE(verified);

    // The file cannot be made: a folder that does not exist.
    http.Put("https://u/ok", "abc");
    // Failing to create the output file is reported as kWebFailed, like a network failure.
    EXPECT_EQ(downloader.Download(http, "https://u/ok", folder.Path() + "/no/such/file", post), kWebFailed);
    // Nothing posted without a window to post to.
    Downloader quiet;
    // An empty callback still downloads, and LastPosted stays at 0.
    EXPECT_EQ(quiet.Download(http, "https://u/ok", path, {}), kWebDone);
    EXPECT_EQ(quiet.LastPosted(), 0);
}

TEST(UnpackPackage, ExtractsEntriesUnderTheirNames) {
    TempFolder folder;
    const std::string zip = folder.Path() + "/p.zip";
    // Includes a folder entry with no bytes, a file inside that folder and a name with spaces,
    // each to come out under its own name below the output folder.
    ASSERT_TRUE(testing::WriteZip(zip, {{"Mouse-Setup-1.0.2.exe", "installer"},
                                        {"docs/", ""},
                                        {"docs/readme.txt", "read me"},
                                        {"firmware     -103.bin", std::string(100, '\x5A')}}));
    const std::string out = folder.Path() + "/temp/";
    fs::create_directories(out);
    ASSERT_TRUE(UnpackPackage(zip, out));
    EXPECT_EQ(ReadAll(out + "Mouse-Setup-1.0.2.exe"), "installer");
    EXPECT_EQ(ReadAll(out + "docs/readme.txt"), "read me");
    EXPECT_EQ(ReadAll(out + "firmware     -103.bin"), std::string(100, '\x5A'));
}

TEST(UnpackPackage, RefusesArchivesThatLeaveTheFolderOrAreTooLarge) {
    TempFolder folder;
    const std::string out = folder.Path() + "/deep/temp/";
    fs::create_directories(out);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    // Each name would end up outside the output folder: by .. parts, by backslashes, as an
    // absolute path or with a drive letter.
    const Case cases[] = {
        {"climbs out", {{"good.txt", "x"}, {"../evil.txt", "evil"}}},
        {"climbs out in a folder", {{"a/../../evil.txt", "evil"}}},
        {"backslashes", {{"a\\..\\..\\evil.txt", "evil"}}},
        {"absolute", {{"/tmp/corvatt-evil.txt", "evil"}}},
        {"drive letter", {{"C:evil.txt", "evil"}}},
    };
    for (const Case& c : cases) {
        const std::string zip = folder.Path() + "/bad.zip";
        // Starts each case with no archive on disk.
        fs::remove(zip);
        ASSERT_TRUE(testing::WriteZip(zip, c.entries)) << c.what;
        EXPECT_FALSE(UnpackPackage(zip, out)) << c.what;
        EXPECT_FALSE(fs::exists(folder.Path() + "/deep/evil.txt")) << c.what;
        // good.txt comes before the bad entry in the first case, so every name must be refused
        // before anything is written.
        EXPECT_FALSE(fs::exists(out + "good.txt")) << c.what << ": nothing of a refused package is written";
    }
    EXPECT_FALSE(fs::exists("/tmp/corvatt-evil.txt"));

    // More unpacked bytes than allowed, and more entries.
    const std::string zip = folder.Path() + "/big.zip";
    ASSERT_TRUE(testing::WriteZip(zip, {{"a.bin", std::string(4000, 'a')}, {"b.bin", std::string(4000, 'b')}}));
    // The two entries unpack to 4,000 + 4,000 = 8,000 bytes, above 6,000; with {1 << 20, 1} there
    // are two entries where one is allowed; {8000, 2} is met exactly and passes, so both limits
    // are inclusive.
    EXPECT_FALSE(UnpackPackage(zip, out, UnpackLimits{6000, 10}));
    EXPECT_FALSE(fs::exists(out + "a.bin"));
    EXPECT_FALSE(UnpackPackage(zip, out, UnpackLimits{1 << 20, 1}));
    EXPECT_TRUE(UnpackPackage(zip, out, UnpackLimits{8000, 2}));

    // Not an archive at all.
    std::ofstream(folder.Path() + "/not.zip") << "PK but not really";
    // A file that starts like an archive but is not one, and a file that does not exist, are both
    // refused.
    EXPECT_FALSE(UnpackPackage(folder.Path() + "/not.zip", out));
    EXPECT_FALSE(UnpackPackage(folder.Path() + "/missing.zip", out));
}

}  // namespace
}  // namespace corvatt
