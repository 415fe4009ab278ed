/*
 * Tests start-up. ChooseLanguage settles the run's language from the registry, CommandLine::Parse
 * reads the arguments, and RunProgram starts the whole program. RunProgram gets its folders,
 * launcher, registry factory, single-instance factory and toolkit host from ProgramServices. The
 * host's scripted modal runs stand in for the user, so each RunProgram call returns once the
 * script ends the main window or a message box. All single instances made in one test share one
 * bus, so a second RunProgram in the same test finds the first.
 */
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "AppTestSupport.h"
#include "app/CUIMessageBox.h"
#include "app/CommandLine.h"
#include "app/DeviceMainDlg.h"
#include "app/Localisation.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "lang/Language.h"
#include "platform/Folders.h"
#include "platform/IniRegistry.h"
#include "platform/LocalSingleInstance.h"
#include "platform/MemoryLauncher.h"
#include "platform/MemoryRegistry.h"
#include "platform/MemorySingleInstance.h"

namespace corvatt {
namespace {

// The registry key under which the program stores its values, such as LCID and DeviceType.
constexpr const char* kKey = "SOFTWARE\\Corvatt";

struct LanguageCase {
    const char* name;
    const char* stored;  // LCID before, nullptr = absent
    bool key_exists;
    // Makes registry calls fail during ChooseLanguage only. It is switched off again before the
    // result is read.
    bool failing;
    int user_language;
    int expected_current;
    const char* expected_stored;  // LCID after, nullptr = absent
};

class ChooseLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ChooseLanguageTest, PicksTheRunLanguageAndFixesTheRegistry) {
    const auto& c = GetParam();
    MemoryRegistry registry;
    if (c.key_exists) registry.CreateKey(kKey);
    // The key and the value are written before the registry is set to fail, so the setup itself
    // succeeds.
    if (c.stored) registry.SetValue(kKey, "LCID", c.stored);
    registry.SetFailing(c.failing);
    // Only 1033 and 2052 are available to the run. Any other stored or user language counts as
    // unavailable.
    const std::map<int, int> available{{1033, 1}, {2052, 1}};

    EXPECT_EQ(ChooseLanguage(registry, kKey, available, c.user_language), c.expected_current);

    registry.SetFailing(false);
    std::string value;
    const auto status = registry.QueryValue(kKey, "LCID", value);
    if (c.expected_stored) {
        EXPECT_EQ(status, RegistryStatus::kOk);
        EXPECT_EQ(value, c.expected_stored);
    } else {
        // Absent means any status other than kOk.
        EXPECT_NE(status, RegistryStatus::kOk);
    }
}

// Some traced cases. With no key, the user's 2052 is available, so it becomes the run's language
// and is stored. A stored 1049 is not available, yet the run keeps it while the registry is
// rewritten to 1033. A stored "abc" falls back to the user's 1033.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseLanguageTest,
                         ::testing::Values(
                             // The user's language is not available: the registry gets 1033, the run keeps 1031.
                             LanguageCase{"UnavailableUserLanguage", nullptr, true, false, 1031, 1031, "1033"},
                             LanguageCase{"NoKeyYet", nullptr, false, false, 2052, 2052, "2052"},
                             LanguageCase{"StoredAndAvailable", "2052", true, false, 1033, 2052, "2052"},
                             LanguageCase{"StoredButUnavailable", "1049", true, false, 1033, 1049, "1033"},
                             LanguageCase{"NonNumeric", "abc", true, false, 1033, 1033, "1033"},
                             // A registry that cannot be opened gives 2052 and is left alone.
                             LanguageCase{"RegistryUnreadable", nullptr, false, true, 1033, 2052, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stored language that is available needs no rewrite, so the write count must not change.
TEST(ChooseLanguageTest, StoredAvailableLanguageWritesNothing) {
    MemoryRegistry registry;
    registry.CreateKey(kKey);
    registry.SetValue(kKey, "LCID", "2052");
    const int writes = registry.WriteCount();
    EXPECT_EQ(ChooseLanguage(registry, kKey, {{1033, 1}, {2052, 1}}, 1033), 2052);
    EXPECT_EQ(registry.WriteCount(), writes);
}

TEST(CommandLineTest, ReadsOptionsAndTheHideTest) {
    // Options take their values either after = or as the next argument. Each v in -vv adds one to
    // the verbosity, giving 2. An argument with hide inside it, such as -x-hide-y, sets hide.
    auto cl = CommandLine::Parse({"--simulate=v1-wired,v1-receiver", "-x-hide-y", "--data-dir", "/d",
                                  "--install-dir=/i", "--exit-after", "250", "-vv", "--screenshot", "s.png", "--open"});
    EXPECT_TRUE(cl.simulate);
    EXPECT_TRUE(cl.open_device);
    EXPECT_EQ(cl.simulate_devices, (std::vector<std::string>{"v1-wired", "v1-receiver"}));
    EXPECT_TRUE(cl.hide);
    EXPECT_EQ(cl.data_dir, "/d");
    EXPECT_EQ(cl.install_dir, "/i");
    EXPECT_EQ(cl.exit_after_ms, 250);
    EXPECT_EQ(cl.verbosity, 2);
    EXPECT_EQ(cl.screenshot, "s.png");
    EXPECT_TRUE(cl.errors.empty());

    // A bare --simulate gives the single device v1-wired. Only --open sets open_device.
    EXPECT_EQ(CommandLine::Parse({"--simulate"}).simulate_devices, std::vector<std::string>{"v1-wired"});
    EXPECT_FALSE(CommandLine::Parse({"--simulate"}).open_device);
    EXPECT_FALSE(CommandLine::Parse({"-HIDE"}).hide);  // the test is case-sensitive
    // A value that is not a number, or a missing value, is reported in errors instead of stopping
    // the parse.
    EXPECT_FALSE(CommandLine::Parse({"--exit-after", "soon"}).errors.empty());
    EXPECT_FALSE(CommandLine::Parse({"--data-dir"}).errors.empty());
}

// Start-up against the shipped installation, with the user's folders in a temporary folder.
class RunProgramTest : public ::testing::Test {
protected:
    // m_home is declared before m_folders, so its path exists when m_folders is built from it. The
    // HOME and XDG variables all point into the temporary folder, and the install folder is the
    // test data.
    RunProgramTest()
        : m_folders(Environment({{"HOME", m_home.Path()},
                                 {"XDG_DATA_HOME", m_home.Path() + "/data"},
                                 {"XDG_CONFIG_HOME", m_home.Path() + "/config"}}),
                    std::string(CORVATT_TEST_DATA) + "/corvatt") {
        m_services.folders = &m_folders;
        m_services.launcher = &m_launcher;
        m_services.host = &m_host;
        m_services.user_ui_language = 1033;
        // The registry file's path comes from the app name. RegistryPath expects
        // config/Corvatt/registry.ini for the default name.
        m_services.make_registry = [this](const std::string& app_name) -> std::unique_ptr<Registry> {
            return std::make_unique<IniRegistry>(IniRegistry::DefaultPath(m_folders.Env(), app_name));
        };
        // Every instance shares m_bus, so a later RunProgram in the same test sees the first one's
        // claim.
        m_services.make_instance = [this](const std::string&) -> std::unique_ptr<SingleInstance> {
            return std::make_unique<MemorySingleInstance>(m_bus);
        };
    }

    std::string RegistryPath() const { return m_home.Path() + "/config/Corvatt/registry.ini"; }

    testing::TempFolder m_home;
    Folders m_folders;
    MemoryLauncher m_launcher;
    MemoryInstanceBus m_bus;
    dui::HeadlessHost m_host;
    ProgramServices m_services;
};

TEST_F(RunProgramTest, FirstStartWritesTheRegistryAndMakesTheDataFolder) {
    bool window_seen = false;
    m_host.ScriptModal([&](dui::MWindow& window) {
        window_seen = true;
        EXPECT_EQ(window.GetTitle(), "Corvatt");
        EXPECT_TRUE(window.IsVisible());
        EXPECT_EQ(window.GetClientRect().Width(), 1300);
        EXPECT_EQ(window.GetClientRect().Height(), 788);
        EXPECT_EQ(window.GetWindowProperty("Corvatt"), 1);
        return 0;
    });
    // A run whose main window ends normally returns 1 in these tests.
    EXPECT_EQ(RunProgram(CommandLine::Parse({}), m_services), 1);
    EXPECT_TRUE(window_seen);

    IniRegistry registry(RegistryPath());
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), 1033);
    EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "DeviceType"), 101);
    // The data folder is named after the application with " Files" added, and holds a db folder.
    EXPECT_TRUE(std::filesystem::is_directory(m_home.Path() + "/data/Corvatt Files/db"));
}

// The application name names the data folder, the registry file and key: one that cannot
// gives way to the default name, and nothing is made outside the user's folders.
TEST_F(RunProgramTest, ApplicationNameThatCannotNameAFolderGivesWayToTheDefault) {
    const std::string data = CORVATT_TEST_DATA;
    // Each caption is unusable as a folder name: a path that climbs, a slash, a control character,
    // 5000 characters, and "..".
    const std::string captions[] = {"../../escape", "a/b", std::string("ctl\x01name"), std::string(5000, 'n'), ".."};
    for (const std::string& caption : captions) {
        SCOPED_TRACE(caption.substr(0, 20));
        const std::string install = m_home.Path() + "/install";
        std::filesystem::remove_all(install);
        std::filesystem::create_directories(install);
        // Links to the shared parts, so only config.xml differs from the shipped installation.
        for (const char* part : {"language", "skins", "device"}) {
            std::filesystem::create_directory_symlink(data + "/" + part, install + "/" + part);
        }
        std::ifstream in(data + "/config.xml");
        std::string config((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = config.find("caption=\"Corvatt\"");
        ASSERT_NE(at, std::string::npos);
        // Swaps just the caption attribute, so the rest of the config stays as shipped.
        config.replace(at, std::string("caption=\"Corvatt\"").size(), "caption=\"" + caption + "\"");
        std::ofstream(install + "/config.xml") << config;

        std::string title;
        m_host.ScriptModal([&](dui::MWindow& window) {
            title = window.GetTitle();
            return 0;
        });
        EXPECT_EQ(RunProgram(CommandLine::Parse({"--install-dir", install}), m_services), 1);
        EXPECT_EQ(title, "Corvatt");
        IniRegistry registry(RegistryPath());
        EXPECT_EQ(ReadRegistryDecimal(registry, kKey, "LCID"), 1033);
        EXPECT_TRUE(std::filesystem::is_directory(m_home.Path() + "/data/Corvatt Files/db"));
        std::vector<std::string> made;
        for (const char* folder : {"/data", "/config"}) {
            for (const auto& entry : std::filesystem::directory_iterator(m_home.Path() + folder)) {
                made.push_back(entry.path().filename().string());
            }
        }
        std::sort(made.begin(), made.end());
        // Only the two default-named entries may appear under data and config, whatever caption
        // was tried.
        EXPECT_EQ(made, (std::vector<std::string>{"Corvatt", "Corvatt Files"}));
        EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/../escape Files"));
    }
}

// A registry file that cannot be read or written costs the user nothing of this run: the
// language is the user's, not a fixed other one, and the folder in its place is left alone.
TEST_F(RunProgramTest, RegistryThatCannotBeUsedKeepsTheRunInTheUsersLanguage) {
    // A directory where the registry file should be makes the file unreadable and unwritable.
    std::filesystem::create_directories(RegistryPath());
    int language = 0;
    m_host.ScriptModal([&](dui::MWindow&) {
        language = Language::Instance().CurrentLanguage();
        return 0;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({}), m_services), 1);
    // The run uses user_ui_language, 1033, and not the 2052 that ChooseLanguage gives for an
    // unreadable registry.
    EXPECT_EQ(language, 1033);
    EXPECT_TRUE(std::filesystem::is_directory(RegistryPath()));
}

// The toolkit's own dialogs speak the run's language from the start and follow a switch; once
// the run is over, a switch no longer reaches the host.
TEST_F(RunProgramTest, TheHostFollowsTheLanguageOfTheRun) {
    m_services.user_ui_language = 2052;
    std::vector<int> seen;
    m_host.ScriptModal([&](dui::MWindow&) {
        seen.push_back(m_host.Language());
        // A switch during the run must reach the host at once, through ApplyLanguage.
        Language::Instance().SetCurrentLanguage(1031);
        ApplyLanguage();
        seen.push_back(m_host.Language());
        return 0;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({}), m_services), 1);
    EXPECT_EQ(seen, (std::vector<int>{2052, 1031}));
    // Switching after the run leaves the host at 1031. This also resets the singleton for later
    // tests.
    Language::Instance().SetCurrentLanguage(1033);
    ApplyLanguage();
    EXPECT_EQ(m_host.Language(), 1031);
}

// Without the single-instance lock a second start would run beside the first on the same mouse
// and files: the program says why and does not start.
TEST_F(RunProgramTest, NoSingleInstanceLockSaysWhyAndEnds) {
    const std::string shared = m_home.Path() + "/runtime";
    std::filesystem::create_directories(shared);
    // perms::all makes the runtime folder writable by everyone. With that folder the lock is not
    // taken, and the message must name the folder.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    m_services.make_instance = [&](const std::string& app_name) -> std::unique_ptr<SingleInstance> {
        return std::make_unique<LocalSingleInstance>(shared, app_name);
    };
    std::string message;
    m_host.ScriptModal([&](dui::MWindow& window) {
        message = static_cast<dui::MDialog&>(window).GetControl<dui::MText>(CUIMessageBox::kMessageText)->GetTitle();
        return CUIMessageBox::kResultOk;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({}), m_services), kExitFailure);
    EXPECT_EQ(m_host.ModalTitles(), std::vector<std::string>{"MessageBox"}) << "the message, and no main window";
    EXPECT_NE(message.find(shared), std::string::npos) << message;
}

TEST_F(RunProgramTest, HideStartsWithOnlyTheTrayIcon) {
    m_host.ScriptModal([&](dui::MWindow& window) {
        EXPECT_FALSE(window.IsVisible());
        EXPECT_TRUE(m_host.GetTray().has_value());
        return 0;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({"-hide"}), m_services), 1);
}

TEST_F(RunProgramTest, HideWithoutATrayStartsMinimised) {
    // Without a tray, -hide still shows the window, but minimised.
    m_host.SetTrayAvailable(false);
    m_host.ScriptModal([&](dui::MWindow& window) {
        EXPECT_TRUE(window.IsVisible());
        EXPECT_TRUE(window.IsMinimized());
        return 0;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({"-hide"}), m_services), 1);
}

// An installation folder without a readable config.xml: a message that names the folder and
// --install-dir, then the end with kExitFailure, and no main window.
TEST_F(RunProgramTest, MissingConfigSaysWhereItLookedAndEnds) {
    struct Case {
        const char* name;
        bool with_languages;  // the folder still has the language files
        const char* config;   // config.xml written there; nullptr: none
    };
    const Case cases[] = {
        {"empty folder", false, nullptr},
        {"language files only", true, nullptr},
        {"config.xml that does not parse", true, "<config><software caption=\"X\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases is the case's index, so each case gets its own folder.
        const std::string folder = m_home.Path() + "/install-" + std::to_string(&c - cases);
        std::filesystem::create_directories(folder);
        if (c.with_languages) {
            std::filesystem::copy(std::string(CORVATT_TEST_DATA) + "/language", folder + "/language");
        }
        if (c.config) std::ofstream(folder + "/config.xml") << c.config;

        // A fresh host per case, so ModalTitles holds only this case's windows. m_host is put back
        // after the loop.
        dui::HeadlessHost host;
        m_services.host = &host;
        std::string caption;
        std::string message;
        host.ScriptModal([&](dui::MWindow& window) {
            auto& box = static_cast<dui::MDialog&>(window);
            caption = box.GetControl<dui::MText>(CUIMessageBox::kCaptionText)->GetTitle();
            message = box.GetControl<dui::MText>(CUIMessageBox::kMessageText)->GetTitle();
            return CUIMessageBox::kResultOk;
        });
        EXPECT_EQ(RunProgram(CommandLine::Parse({"--install-dir", folder}), m_services), kExitFailure);
        EXPECT_EQ(host.ModalTitles(), std::vector<std::string>{"MessageBox"}) << "the message, and no main window";
        EXPECT_NE(message.find(folder), std::string::npos) << message;
        EXPECT_NE(message.find("--install-dir DIR"), std::string::npos) << message;
        EXPECT_FALSE(caption.empty());
        if (c.with_languages) {
            // Points Language at the folder's own language files, so text 722 is read from the
            // same files the message box used.
            Language::Instance().SetInstallFolder(folder + "/");
            EXPECT_EQ(caption, GetLanguageText(722));
        }
        // The claim is let go: the next start can run.
        MemorySingleInstance next(m_bus);
        // A failed start must release its claim on the shared bus, so a new instance claims first.
        EXPECT_EQ(next.TryClaim(nullptr), SingleInstance::Claim::kFirst);
    }
    m_services.host = &m_host;
}

TEST_F(RunProgramTest, SecondStartBringsTheFirstForwardAndQuitEndsIt) {
    std::future<int> quitter;
    m_host.ScriptModal([&](dui::MWindow& window) {
        // The window is hidden so the test can see the second start bring it back.
        window.ShowWindow(dui::SW_HIDE);
        // A later start finds this one, asks it to come forward and leaves with 0.
        EXPECT_EQ(RunProgram(CommandLine::Parse({}), m_services), 0);
        m_host.PumpMessages();
        EXPECT_TRUE(window.IsVisible());
        EXPECT_EQ(m_host.ActivatedWindow(), window.Serial());

        // --quit asks this one to end and returns only once it has (its claim is let go).
        quitter = std::async(std::launch::async, [this] {
            ProgramServices services = m_services;
            return RunProgram(CommandLine::Parse({"--quit"}), services);
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Messages are pumped until the quit request sets a quit code, with a five-second limit.
        while (!m_host.QuitCode() && std::chrono::steady_clock::now() < end) {
            m_host.PumpMessages();
            std::this_thread::yield();
        }
        EXPECT_EQ(m_host.QuitCode(), 0);
        // The first run has not yet returned and released its claim, so the quitter must still be
        // waiting.
        EXPECT_EQ(quitter.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
            << "--quit returned while this instance still ran";
        return 0;
    });
    // Its own return value is not checked here. What matters is that --quit then finishes with 0.
    RunProgram(CommandLine::Parse({}), m_services);
    ASSERT_TRUE(quitter.valid());
    EXPECT_EQ(quitter.get(), 0);
}

TEST_F(RunProgramTest, QuitGivesUpOnAnInstanceThatDoesNotEnd) {
    // A running instance that takes the command but never ends.
    MemorySingleInstance running(m_bus);
    // The handler ignores every command, so the instance never ends.
    ASSERT_EQ(running.TryClaim([](const std::string&) {}), SingleInstance::Claim::kFirst);
    m_services.quit_wait_ms = 150;
    const auto start = std::chrono::steady_clock::now();
    // --quit waits quit_wait_ms, 150, then gives up with 2.
    EXPECT_EQ(RunProgram(CommandLine::Parse({"--quit"}), m_services), 2);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST_F(RunProgramTest, QuitWithoutARunningInstanceFails) {
    EXPECT_EQ(RunProgram(CommandLine::Parse({"--quit"}), m_services), 1);
    // With nobody to ask, nothing reaches this host's quit code.
    EXPECT_FALSE(m_host.QuitCode().has_value());
}

TEST_F(RunProgramTest, ExitAfterEndsTheLoopNormally) {
    m_host.ScriptModal([&](dui::MWindow& window) {
        // Ending the modal run hides the window.
        m_host.AdvanceClock(499);
        EXPECT_TRUE(window.IsVisible());
        m_host.AdvanceClock(1);
        EXPECT_FALSE(window.IsVisible());
        return 0;
    });
    EXPECT_EQ(RunProgram(CommandLine::Parse({"--exit-after", "500"}), m_services), 1);
}

}  // namespace
}  // namespace corvatt
