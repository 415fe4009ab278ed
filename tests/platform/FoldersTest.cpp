/*
 * Tests how Folders works out the install, data and config folders from an environment and an
 * executable path, and how overrides replace those folders. It also checks that SetProcessFolders
 * makes one Folders object answer the process-wide getters. CreateFolderTree is tried on nested,
 * relative, repeated and blocked paths. The TempDir cases build real folders, because the install
 * folder depends on whether a config.xml file exists on disk.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/Folders.h"

namespace corvatt {
namespace {

using testing::TempDir;
using testing::WriteFile;

TEST(Folders, ExecutablePathIsThisTestProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // The file name must match the test binary, so renaming that build target breaks this check.
    EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform");
}

TEST(Folders, InstallFolderIsTheExecutablesFolderWhenItHoldsConfig) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    WriteFile(dir / "bin/config.xml", "<config/>");
    // The executable itself need not exist; only the config.xml beside its path decides the
    // choice.
    const Folders folders(Environment(), dir / "bin/corvatt");
    EXPECT_EQ(folders.InstallFolder(), dir / "bin/");
    EXPECT_EQ(folders.InstallFolderNoSlash(), dir / "bin");
}

TEST(Folders, InstallFolderFallsBackToShareAndHonoursTheOverride) {
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    // Without config.xml the folder is share/corvatt under the parent of the executable's folder:
    // X/bin/corvatt gives X/share/corvatt/.
    Folders folders(Environment(), dir / "bin/corvatt");
    EXPECT_EQ(folders.InstallFolder(), dir / "share/corvatt/");
    EXPECT_EQ(folders.InstallFolderNoSlash(), dir / "share/corvatt");

    // The override is normalised before use: data/./x/.. drops the "." and the "x/.." pair,
    // leaving data/ with a trailing slash added.
    folders.SetInstallOverride(dir / "data/./x/..");
    EXPECT_EQ(folders.InstallFolder(), dir / "data/");
    // An empty override clears the override instead of naming a folder, so the share fallback
    // returns.
    folders.SetInstallOverride("");
    EXPECT_EQ(folders.InstallFolder(), dir / "share/corvatt/");
}

TEST(Folders, DataAndConfigFoldersFollowXdg) {
    struct Case {
        Environment env;
        std::string data;
        std::string config;
    };
    // Data folders end in "<name> Files/" with a slash, while ConfigHome has none. An XDG value is
    // used only when it is absolute and non-empty; otherwise HOME plus .local/share or .config is
    // used.
    const Case cases[] = {
        {Environment({{"HOME", "/home/u"}}), "/home/u/.local/share/Corvatt Files/", "/home/u/.config"},
        {Environment({{"HOME", "/home/u/"}, {"XDG_DATA_HOME", "/x/data/"}, {"XDG_CONFIG_HOME", "/x/cfg"}}),
         "/x/data/Corvatt Files/", "/x/cfg"},
        // Relative XDG folders are not valid and are ignored.
        {Environment({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", ""}}),
         "/home/u/.local/share/Corvatt Files/", "/home/u/.config"},
    };
    for (const Case& c : cases) {
        const Folders folders(c.env, "/usr/bin/corvatt");
        EXPECT_EQ(folders.DataFolder("Corvatt"), c.data);
        EXPECT_EQ(folders.ConfigHome(), c.config);
    }
}

TEST(Folders, DataFolderOverrideReplacesTheWholeFolder) {
    Folders folders(Environment({{"HOME", "/home/u"}}), "/usr/bin/corvatt");
    // The override is the whole data folder: neither the application name nor " Files" is
    // appended, only the trailing slash.
    folders.SetDataOverride("/tmp/corvatt-data");
    EXPECT_EQ(folders.DataFolder("Corvatt"), "/tmp/corvatt-data/");
}

TEST(Folders, ProcessFoldersAreWhatStartUpSets) {
    Folders folders(Environment({{"HOME", "/home/p"}}), "/nowhere/bin/corvatt");
    folders.SetInstallOverride("/opt/corvatt");
    // This sets process-wide state that the global getters read until it is set again, so it also
    // holds for tests that run later.
    SetProcessFolders(folders);
    EXPECT_EQ(GetInstallFolder(), "/opt/corvatt/");
    EXPECT_EQ(GetInstallFolderNoSlash(), "/opt/corvatt");
    EXPECT_EQ(GetDataFolder("Corvatt"), "/home/p/.local/share/Corvatt Files/");
}

TEST(CreateFolderTree, CreatesEveryMissingParent) {
    TempDir dir;
    // The component with a space and the final db component are created too, along with every
    // missing parent below dir.
    const std::string path = dir / "a/b c/d/db";
    EXPECT_TRUE(CreateFolderTree(path));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(CreateFolderTree(path));          // already there
    EXPECT_TRUE(CreateFolderTree(dir / "a/e/"));  // trailing slash
    EXPECT_TRUE(CreateFolderTree(dir / "a//f"));  // doubled slash
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/f"));
}

TEST(CreateFolderTree, RelativePathsAreCreatedFromTheWorkingFolder) {
    TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const bool created = CreateFolderTree("rel/sub/db");
    // Restoring the working folder before any check keeps a failure from leaving later tests
    // inside the temporary folder, which TempDir removes.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(created);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "rel/sub/db"));
}

TEST(CreateFolderTree, AFileInTheWayIsAFailure) {
    TempDir dir;
    WriteFile(dir / "file", "x");
    // A regular file at the target, or at a parent, counts as failure and not as an existing
    // folder; an empty path fails too.
    EXPECT_FALSE(CreateFolderTree(dir / "file"));
    EXPECT_FALSE(CreateFolderTree(dir / "file/db"));
    EXPECT_FALSE(CreateFolderTree(""));
}

}  // namespace
}  // namespace corvatt
