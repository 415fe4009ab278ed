/*
 * Tests Language, which maps a language id to language/<id>.lan under the install folder and
 * returns texts from its [LAN] section by number. The fixture points a fresh Language at a
 * TempInstall with English (1033) current, and each test writes files before looking up. Lookups
 * read the file lazily: they notice files appearing, changing or vanishing, and parse again only
 * when the file changed, as ParseCount shows. They fall back to English when the current file
 * gives nothing, and snapshots from CurrentTexts stay valid after a reload.
 */
#include "lang/Language.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LangTestFiles.h"
#include "UnreadableFiles.h"
#include "common/text/Text.h"
#include "platform/Log.h"

namespace corvatt {
namespace {

class LanguageTest : public ::testing::Test {
protected:
    // gtest calls SetUp after the members are constructed, so the TempInstall folder already
    // exists when Language is pointed at it.
    void SetUp() override {
        language.SetInstallFolder(install.Folder());
        language.SetCurrentLanguage(1033);
    }
    test::TempInstall install;
    Language language;
};

TEST_F(LanguageTest, TextsComeFromTheCurrentLanguageFile) {
    install.Write(1033, "[LAN]\n12=Exit\n57=Please connect the mouse first.\n");
    install.Write(2052, "[LAN]\r\n12=退出\r\n");
    EXPECT_EQ(language.Text(12), "Exit");
    EXPECT_EQ(language.Text(57), "Please connect the mouse first.");
    EXPECT_EQ(language.Text(13), "");  // missing key
    language.SetCurrentLanguage(2052);
    EXPECT_EQ(language.Text(12), "退出");
    EXPECT_EQ(language.Text(57), "");
    EXPECT_EQ(language.Text(1033, 12), "Exit");
    EXPECT_EQ(language.FilePath(2052), install.Folder() + "language/2052.lan");
}

TEST_F(LanguageTest, OnlyTheSectionLanCounts) {
    // The key before any section, the [Other] section and the second LAN section are all skipped.
    // The first section named lan, matched without regard to case, gives ' 12 = Exit ', trimmed to
    // Exit.
    install.Write(1033, "12=before any section\n[Other]\n12=other\n[lan]\n 12 = Exit \n[LAN]\n12=again\n");
    EXPECT_EQ(language.Text(12), "Exit");
}

TEST_F(LanguageTest, MissingFileGivesEmptyTextsUntilItAppears) {
    language.SetCurrentLanguage(1031);
    // With neither the 1031 nor the English file present, every id, even 0 and negative ones,
    // gives empty text and nothing is parsed.
    for (int id : {0, 12, 57, 351, 99999, -1}) EXPECT_EQ(language.Text(id), "") << id;
    EXPECT_EQ(language.ParseCount(), 0u);
    install.Write(1031, "[LAN]\n12=Beenden\n");
    EXPECT_EQ(language.Text(12), "Beenden");
    install.Remove(1031);
    EXPECT_EQ(language.Text(12), "");
}

// A language whose file is missing, unreadable or holds no texts shows English, not blanks, and
// says so once; its own texts are used again as soon as it has some.
TEST_F(LanguageTest, MissingOrBrokenFileFallsBackToEnglish) {
    install.Write(1033, "[LAN]\n12=Exit\n57=Please connect the mouse first.\n");
    std::vector<std::string> log;
    Log::SetVerbosity(1);
    // Verbosity 1 with a capturing sink lets the test count warnings. The five broken states in a
    // row must log only one line between them.
    Log::SetSink([&](std::string_view line) { log.emplace_back(line); });
    language.SetCurrentLanguage(2052);
    const std::string path = install.LanguageFile(2052);
    const struct {
        const char* kind;
        std::function<void()> make;
    } cases[] = {
        {"missing", [] {}},
        {"no section", [&] { install.Write(2052, "12=退出\n"); }},
        {"other section", [&] { install.Write(2052, "[Other]\n12=退出\n"); }},
        {"binary", [&] { install.Write(2052, std::string("\0\x01\xFF\xFE[\x80", 6)); }},
        {"folder", [&] { std::filesystem::create_directories(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // remove_all clears whatever the previous case left, including the folder made by the
        // folder case.
        std::filesystem::remove_all(path);
        c.make();
        EXPECT_EQ(language.Text(12), "Exit");
        EXPECT_EQ(language.CurrentTexts()->Get("LAN", "57"), "Please connect the mouse first.");
        // Asking for 2052 by id falls back in the same way as the current-language lookup.
        EXPECT_EQ(language.Text(2052, 12), "Exit");
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("2052.lan"), std::string::npos) << log[0];

    std::filesystem::remove_all(path);
    install.Write(2052, "[LAN]\n12=退出\n");
    EXPECT_EQ(language.Text(12), "退出");
    EXPECT_EQ(language.Text(57), "");  // a missing key stays empty
    // A working file ends the fallback, so removing it again counts as a new break and logs a
    // second line.
    install.Remove(2052);
    EXPECT_EQ(language.Text(12), "Exit");
    EXPECT_EQ(log.size(), 2u);  // broken again: said again
    Log::SetSink({});
    Log::SetVerbosity(0);
}

TEST_F(LanguageTest, FolderFifoDeviceOrOversizedFileGivesEmptyTexts) {
    for (const testfiles::UnreadableFile& file : testfiles::UnreadableFiles()) {
        SCOPED_TRACE(file.kind);
        install.Remove(1033);
        const std::string path = install.LanguageFile(1033);
        ASSERT_TRUE(file.make(path));
        std::string text = "stale";
        // Text must return even when the English file is of a kind that cannot be read normally.
        // text starts as "stale", so a skipped assignment would fail the empty check.
        EXPECT_TRUE(testfiles::ReturnsWithoutBlocking(path, [&] { text = language.Text(12); }));
        EXPECT_EQ(text, "");
        std::filesystem::remove(path);
    }
    // A normal file is picked up again afterwards, so the unreadable kinds leave no lasting state.
    install.Write(1033, "[LAN]\n12=Exit\n");
    EXPECT_EQ(language.Text(12), "Exit");
}

TEST_F(LanguageTest, FileIsParsedOnceAndAgainWhenItChangesOnDisk) {
    install.Write(1033, "[LAN]\n12=Exit\n");
    for (int i = 0; i < 50; ++i) ASSERT_EQ(language.Text(12), "Exit");
    EXPECT_EQ(language.ParseCount(), 1u);

    // Same size, written right away: the change still shows at the next lookup.
    install.Write(1033, "[LAN]\n12=Quit\n");
    EXPECT_EQ(language.Text(12), "Quit");
    install.Write(1033, "[LAN]\n12=Leave the program\n");
    EXPECT_EQ(language.Text(12), "Leave the program");
    // Three parses: the first load and one for each of the two rewrites, while the 50 repeated
    // lookups reuse the parsed file.
    EXPECT_EQ(language.ParseCount(), 3u);
}

TEST_F(LanguageTest, SnapshotStaysValidWhileTheFileIsReplaced) {
    install.Write(1033, "[LAN]\n12=Exit\n");
    // CurrentTexts hands out a snapshot pointer. The reload makes a new snapshot rather than
    // changing the old one, so before still reads Exit.
    const auto before = language.CurrentTexts();
    install.Write(1033, "[LAN]\n12=Quit it\n");
    const auto after = language.CurrentTexts();
    EXPECT_EQ(before->Get("LAN", "12"), "Exit");
    EXPECT_EQ(after->Get("LAN", "12"), "Quit it");
}

TEST_F(LanguageTest, LongTextsAreCutTo259Characters) {
    std::string ascii(300, 'a');
    std::string chinese;
    for (int i = 0; i < 300; ++i) chinese += "字";
    install.Write(1033, "[LAN]\n1=" + ascii + "\n2=" + chinese + "\n3=" + std::string(259, 'b') + "\n");
    // 300 ASCII characters keep 259 bytes, and 300 three-byte characters keep 259 characters,
    // which is 777 bytes; exactly 259 stays whole.
    EXPECT_EQ(language.Text(1), std::string(259, 'a'));
    const std::string cut = language.Text(2);
    EXPECT_EQ(text::CharCount(cut), 259u);
    EXPECT_EQ(cut.size(), 259u * 3);
    EXPECT_EQ(language.Text(3), std::string(259, 'b'));
}

TEST_F(LanguageTest, Utf16LittleEndianFileWithMark) {
    std::string bytes = "\xFF\xFE";
    // Each UTF-16 unit is written low byte first after the FF FE mark, which makes a little-endian
    // file.
    for (char16_t unit : text::Utf8ToUtf16("[LAN]\r\n12=退出\r\n57=请先连接鼠标。\r\n")) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    install.Write(2052, bytes);
    language.SetCurrentLanguage(2052);
    EXPECT_EQ(language.Text(12), "退出");
    EXPECT_EQ(language.Text(57), "请先连接鼠标。");
}

TEST_F(LanguageTest, Utf8FileWithMark) {
    install.Write(1033, "\xEF\xBB\xBF[LAN]\n12=Exit\n");
    EXPECT_EQ(language.Text(12), "Exit");
}

TEST_F(LanguageTest, LookupsFromSeveralThreadsWhileTheFileChanges) {
    install.Write(1033, "[LAN]\n12=Exit\n");
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string value = language.Text(12);
                // A reader may catch the file while it is rewritten (empty), never a mix.
                if (value != "Exit" && value != "Quit" && !value.empty()) ++bad;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        // The writer keeps changing the English file and switches between 1033 and 2052, which has
        // no file and so falls back to English. Readers therefore race with reloads and with
        // fallbacks.
        install.Write(1033, i % 2 ? "[LAN]\n12=Exit\n" : "[LAN]\n12=Quit\n");
        language.SetCurrentLanguage(i % 3 ? 1033 : 2052);
    }
    stop = true;
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(bad.load(), 0);
    language.SetCurrentLanguage(1033);
    // Once the threads have stopped, a last rewrite is still picked up, so the race left the
    // language able to reload.
    install.Write(1033, "[LAN]\n12=Leave\n");
    EXPECT_EQ(language.Text(12), "Leave");
}

TEST(GetLanguageTextTest, UsesTheProgramLanguage) {
    test::TempInstall install;
    install.Write(2052, "[LAN]\n61=配置\n");
    // Language::Instance is shared by the whole program, so its folder and language are saved and
    // put back; GetLanguageText reads through it.
    Language& language = Language::Instance();
    const std::string old_folder = language.InstallFolder();
    const int old_language = language.CurrentLanguage();
    language.SetInstallFolder(install.Folder());
    language.SetCurrentLanguage(2052);
    EXPECT_EQ(GetLanguageText(61), "配置");
    language.SetCurrentLanguage(old_language);
    language.SetInstallFolder(old_folder);
}

}  // namespace
}  // namespace corvatt
