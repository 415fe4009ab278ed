// The updates against a real HTTP and HTTPS server on the loopback address, with the main window
// over the virtual mouse.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "UpdateTestSupport.h"
#include "app/CUIMessageBox.h"
#include "common/ui/MText.h"
#include "pages/InformationPage.h"
#include "pages/SettingsPage.h"
#include "platform/CurlHttpClient.h"
#include "update/FirmwareUpgrade.h"
#include "update/UpdateProcessDlg.h"
#include "update/UpdateTipDlg.h"

// The process environment, passed to posix_spawnp so the server inherits it.
extern char** environ;

namespace corvatt {
namespace {

namespace fs = std::filesystem;

using testing::ReadAll;

// Creates any missing parent folders first, then writes the bytes unchanged in binary mode.
void WriteAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// One server for the suite: the web's files under Root(), the certificate in Ca().
class LoopbackServer {
public:
    bool Start() {
        // Starts the Python server on a per-process folder cleared of earlier runs. It then waits
        // up to 200 times 25 ms, 5 seconds, for the server to write its ports file. The file's
        // first number is the HTTP port and the second the HTTPS port; failing to spawn or to read
        // both gives false.
        m_folder = fs::temp_directory_path() / ("corvatt-update-server-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "www");
        const std::string script = std::string(CORVATT_TEST_SOURCE) + "/update_server.py";
        const std::string ports = (m_folder / "ports").string();
        const std::string root = (m_folder / "www").string();
        std::vector<const char*> argv = {"python3", script.c_str(), root.c_str(), ports.c_str(), nullptr};
        if (posix_spawnp(&m_pid, "python3", nullptr, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) {
            return false;
        }
        for (int i = 0; i < 200 && !fs::exists(ports); ++i) usleep(25000);
        std::ifstream in(ports);
        return static_cast<bool>(in >> m_http_port >> m_https_port);
    }
    void Stop() {
        // Sends SIGTERM and reaps the child, then resets the pid so a second Stop does not signal
        // it again; the folder is removed even when no server ran.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        fs::remove_all(m_folder);
    }
    std::string Root() const { return (m_folder / "www").string(); }
    // The certificate file the test clients are told to trust for the HTTPS port.
    std::string Ca() const { return (m_folder / "ca.pem").string(); }
    std::string Https(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_https_port) + "/" + path;
    }
    std::string Http(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_http_port) + "/" + path;
    }

private:
    fs::path m_folder;
    pid_t m_pid = -1;
    int m_http_port = 0;
    int m_https_port = 0;
};

// Shared by every test of a suite; left null when the server failed to start, which each SetUp
// turns into a failure.
LoopbackServer* g_server = nullptr;

// A port on the loopback address that nobody listens on.
int ClosedPort() {
    // Binding to port 0 lets the system pick a free loopback port, which getsockname reads back;
    // the socket is closed without ever listening, so nothing is listening when the port is
    // returned.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

class UpdateEndToEnd : public testing::LiveWindowTest {
public:
    // gtest runs this once per suite, including the derived FirmwareEndToEnd suite, so each suite
    // starts and stops its own server.
    static void SetUpTestSuite() {
        g_server = new LoopbackServer;
        if (!g_server->Start()) {
            delete g_server;
            g_server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (g_server) g_server->Stop();
        delete g_server;
        g_server = nullptr;
    }

protected:
    void SetUp() override {
        // Each test serves its files from a folder named after the test, emptied first. The client
        // trusts the server's certificate and gives up after 3 seconds of connecting or stalling,
        // so the unreachable case ends quickly.
        ASSERT_NE(g_server, nullptr) << "the loopback server did not start";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_site = info->name();
        m_web = g_server->Root() + "/" + m_site + "/";
        fs::remove_all(m_web);
        fs::create_directories(m_web);
        CurlHttpClient::Options options;
        options.ca_file = g_server->Ca();
        options.connect_timeout_s = 3;
        options.stall_timeout_s = 3;
        m_curl = std::make_unique<CurlHttpClient>(options);
        m_http = m_curl.get();
    }

    // A copy of the shipped installation whose update address is upgrade_url.
    void Install(const std::string& upgrade_url) {
        m_install = m_data.Path() + "/install";
        fs::copy(CORVATT_TEST_DATA, m_install, fs::copy_options::recursive);
        std::string config = ReadAll(m_install + "/config.xml");
        // Only the upgrade address in config.xml changes; the rest of the copied installation
        // stays as shipped.
        config = std::regex_replace(config, std::regex("<upgrade url=\"[^\"]*\"/>"),
                                    "<upgrade url=\"" + upgrade_url + "\"/>");
        WriteAll(m_install + "/config.xml", config);
    }

    // The next modal dialogs: each message box is answered (its text recorded), each progress
    // dialog waits until the worker closes it (its progress recorded).
    void AnswerMessages(int answer) {
        // Queues four handlers, one per modal window that follows. The tip dialog is left open
        // until the worker hides it, then its progress history is kept and 1 returned. The
        // download dialog is awaited until it hides or a program starts, then its text is kept and
        // 0 returned. Any other window is taken as a message box: its text, or an empty string
        // without the text control, is recorded before answer is returned.
        for (int i = 0; i < 4; ++i) {
            m_host.ScriptModal([this, answer](dui::MWindow& window) {
                if (window.GetTitle() == UpdateTipDlg::kWindowName) {
                    auto& dialog = static_cast<UpdateTipDlg&>(window);
                    WaitFor([&] { return !dialog.IsVisible(); });
                    m_upgrade_progress = dialog.History();
                    return 1;
                }
                if (window.GetTitle() == UpdateProcessDlg::kWindowName) {
                    auto& dialog = static_cast<UpdateProcessDlg&>(window);
                    auto* text = dialog.GetControl<dui::MText>(UpdateProcessDlg::kText);
                    WaitFor([&] { return !dialog.IsVisible() || !m_launcher.Started().empty(); });
                    m_download_text = text->GetTitle();
                    return 0;
                }
                auto* text = static_cast<dui::MDialog&>(window).GetControl<dui::MText>(CUIMessageBox::kMessageText);
                m_messages.push_back(text ? text->GetTitle() : "");
                return answer;
            });
        }
    }

    std::string Text(int id) { return m_window->GetControl<dui::MText>(id)->GetTitle(); }
    bool Enabled(int id) { return m_window->GetControl(id)->IsEnabled(); }
    std::string Lang(int id) { return GetLanguageText(id); }
    // Waits for the worker and the window until cond holds.
    template <class Condition>
    bool Await(Condition cond) {
        // Tries for up to 10 seconds. Each round waits for the window's session to settle, then
        // pumps host messages before testing cond, with the comma operator keeping that order, so
        // cond sees the state after queued messages are handled. Returns false on timeout.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (WaitFor([&] { return m_window->Session().Settled(); }) && (m_host.PumpMessages(), cond())) return true;
        }
        return false;
    }

    std::string m_site;
    std::string m_web;
    std::unique_ptr<CurlHttpClient> m_curl;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_upgrade_progress;
    std::string m_download_text;
};

// ---- the program ----

TEST_F(UpdateEndToEnd, NewerProgramFoundAtStartIsDownloadedAndStarted) {
    // The site offers version 1.0.2 with a zip holding the installer. Once the question is
    // answered with 1, the installer is unpacked into the data folder's temp and started with
    // xdg-open. The zip is then deleted, and the host is asked to quit with code 0.
    WriteAll(m_web + "version", "1.0.2");
    ASSERT_TRUE(testing::WriteZip(m_web + "Mouse-Setup-1.0.2.zip",
                                  {{"Mouse-Setup-1.0.2.exe", "#!/bin/sh\necho installing\n"}}));
    Install(g_server->Https(m_site + "/"));
    m_launcher.AddProgram("xdg-open");
    AnswerMessages(1);
    Start("v1-wired");
    ASSERT_TRUE(Await([&] { return !m_launcher.Started().empty(); }));

    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], Lang(582) + ":V1.0.2, " + Lang(583));
    EXPECT_EQ(Text(SettingsPage::kStatus), Lang(582) + ": v1.0.2");
    EXPECT_TRUE(Enabled(SettingsPage::kCheckUpdate));
    const std::string installer = m_data.Path() + "/temp/Mouse-Setup-1.0.2.exe";
    EXPECT_EQ(m_launcher.Started(), (std::vector<std::vector<std::string>>{{"xdg-open", installer}}));
    EXPECT_EQ(ReadAll(installer), "#!/bin/sh\necho installing\n");
    EXPECT_FALSE(fs::exists(m_data.Path() + "/temp/Mouse-Setup-1.0.2.zip")) << "the unpacked zip is deleted";
    EXPECT_EQ(m_download_text, Lang(590) + ": 100%");
    ASSERT_TRUE(WaitFor([&] { return m_host.QuitCode().has_value(); }));
    EXPECT_EQ(m_host.QuitCode(), 0);
}

TEST_F(UpdateEndToEnd, ProgramChecksThatFindNothingChangeNothing) {
    // The untrusted case is last because it replaces the client with one lacking the server's
    // certificate, and any later case would use that client too; its address serves an equal
    // version, so only the missing trust makes it find nothing.
    const int closed = ClosedPort();
    struct Case {
        const char* what;
        std::string url;
    };
    const Case cases[] = {
        {"404", g_server->Https(m_site + "/none/")},
        {"unreachable", "https://127.0.0.1:" + std::to_string(closed) + "/"},
        {"same version", g_server->Https(m_site + "/same/")},
        {"untrusted certificate", ""},
    };
    WriteAll(m_web + "same/version", "1.0.0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.url.empty()) {
            // A client that does not trust the test's certificate finds nothing.
            m_curl = std::make_unique<CurlHttpClient>();
            m_http = m_curl.get();
        }
        Install(c.url.empty() ? g_server->Https(m_site + "/same/") : c.url);
        Start("v1-wired");
        ASSERT_TRUE(Await([] { return true; }));
        const bool same = std::string(c.what) == "same version";
        // Every case shows text 580 and asks nothing; only a reachable equal version disables the
        // check button.
        EXPECT_EQ(Text(SettingsPage::kStatus), Lang(580));
        EXPECT_EQ(Enabled(SettingsPage::kCheckUpdate), !same) << "the latest version disables the check";
        EXPECT_EQ(m_host.ModalTitles().size(), 0u) << "no question";
        // Reset per case: the window goes, the database closes and the installation is removed
        // before the next Install copies it again.
        m_window.reset();
        ConfigStore::Instance().CloseDatabase();
        fs::remove_all(m_install);
    }
}

TEST_F(UpdateEndToEnd, ProgramPackageOverPlainHttpIsNotStarted) {
    // The same package over plain HTTP: after the first question, the second message is text 810,
    // nothing is started or unpacked, and no quit is requested.
    WriteAll(m_web + "version", "1.0.2");
    ASSERT_TRUE(testing::WriteZip(m_web + "Mouse-Setup-1.0.2.zip", {{"Mouse-Setup-1.0.2.exe", "x"}}));
    Install(g_server->Http(m_site + "/"));
    m_launcher.AddProgram("xdg-open");
    AnswerMessages(1);
    Start("v1-wired");
    ASSERT_TRUE(Await([&] { return m_messages.size() == 2; }));
    EXPECT_EQ(m_messages[1], Lang(810));
    EXPECT_TRUE(m_launcher.Started().empty());
    EXPECT_FALSE(fs::exists(m_data.Path() + "/temp/Mouse-Setup-1.0.2.exe"));
    EXPECT_FALSE(m_host.QuitCode().has_value());
}

// ---- the firmware ----

class FirmwareEndToEnd : public UpdateEndToEnd {
protected:
    // The firmware of the v1 model (release 0x0102) at version 103, its package holding entries.
    void PublishFirmware(const std::vector<std::pair<std::string, std::string>>& entries) {
        // Published under the site's firmware folder for the model, with version 103 and a zip
        // named for that version.
        const std::string folder = m_web + "firmware/corvatt_v1/mouse/";
        WriteAll(folder + "version", "103");
        ASSERT_TRUE(testing::WriteZip(folder + "firmware-103.zip", entries));
    }
    // The first id the simulator reports as plugged.
    int MouseId() { return m_sim->PluggedIds().front(); }
    std::vector<std::string> Progress(std::vector<int> stream) {
        // The expected tip history: fixed steps at 5, 7 and 10 percent, one step per stream
        // percentage, then 100; each entry is the percent, a space and the language text.
        std::vector<std::string> steps = {"5 " + Lang(590), "7 " + Lang(591), "10 " + Lang(591)};
        for (int p : stream) steps.push_back(std::to_string(p) + " " + Lang(592));
        steps.push_back("100 " + Lang(593));
        return steps;
    }
};

TEST_F(FirmwareEndToEnd, NewerFirmwareFoundAfterArrivalIsStreamedAndTheMouseComesBackUpgraded) {
    struct Case {
        std::size_t size;
        int data_packets;
        std::vector<int> stream_progress;
    };
    // 100 bytes take three data packets (two full ones and a 4-byte tail), while 96 bytes take
    // exactly two; both report 55 and 100 while streaming.
    for (const Case& c : {Case{100, 3, {55, 100}}, Case{96, 2, {55, 100}}}) {
        SCOPED_TRACE(c.size);
        const std::string image = testing::VirtualImage(c.size, 0x0103);
        PublishFirmware({{FirmwareUpgrade::ImageName("103"), image}});
        Install(g_server->Https(m_site + "/"));
        AnswerMessages(1);
        Start("v1-wired");
        const int id = MouseId();
        ASSERT_TRUE(Await([&] {
            return m_sim->State(id)->release_number == 0x0103 && Text(243).find("V1.03") != std::string::npos;
        }));

        ASSERT_GE(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0], Lang(582) + ":V1.03, " + Lang(583));
        EXPECT_EQ(m_upgrade_progress, Progress(c.stream_progress));
        const VirtualMouseState state = *m_sim->State(id);
        EXPECT_EQ(state.upgrades_installed, 1);
        // The start and end packets count as writes besides the data packets, so 100 bytes give 3
        // + 2 = 5.
        EXPECT_EQ(state.upgrade_writes, c.data_packets + 2);
        // Only the image's own bytes are compared, leaving out whatever follows them in the stored
        // data.
        EXPECT_EQ(std::string(state.upgrade_image.begin(), state.upgrade_image.begin() + c.size), image);
        // Found again at its new version: nothing newer now, and no second question.
        EXPECT_EQ(Text(InformationPage::kReceiverVersion), Lang(551) + ": V1.03");
        EXPECT_EQ(Text(InformationPage::kReceiverStatus), Lang(580));
        EXPECT_EQ(m_messages.size(), 1u);
        EXPECT_FALSE(fs::exists(m_data.Path() + "/temp/" + FirmwareUpgrade::ImageName("103")));
        m_window.reset();
        ConfigStore::Instance().CloseDatabase();
        m_messages.clear();
        fs::remove_all(m_install);
    }
}

TEST_F(FirmwareEndToEnd, RefusedPackagesAndACutStreamLeaveTheOldFirmware) {
    struct Case {
        const char* what;
        bool plain_http;
        std::vector<std::pair<std::string, std::string>> entries;
        int unplug_after;  // upgrade packets taken before the mouse goes; -1 stays
        int message;
        int upgrade_writes;
    };
    const std::string image = testing::VirtualImage(4800, 0x0103);
    // A 4800-byte image. Each case expects the second message to be its language text, release
    // 0x0102 kept, nothing installed and the listed number of upgrade writes. Only the mid-stream
    // case arms the unplug, after 20 writes, so it alone counts 20.
    const Case cases[] = {
        {"zip climbs out",
         false,
         {{"../../escaped.bin", "evil"}, {FirmwareUpgrade::ImageName("103"), image}},
         -1,
         595,
         0},
        {"over plain HTTP", true, {{FirmwareUpgrade::ImageName("103"), image}}, -1, 819, 0},
        {"no image", false, {{"other.bin", image}}, -1, 813, 0},
        {"empty image", false, {{FirmwareUpgrade::ImageName("103"), ""}}, -1, 814, 0},
        {"unplugged mid-stream", false, {{FirmwareUpgrade::ImageName("103"), image}}, 20, 818, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PublishFirmware(c.entries);
        Install(c.plain_http ? g_server->Http(m_site + "/") : g_server->Https(m_site + "/"));
        AnswerMessages(1);
        Start("v1-wired");
        const int id = MouseId();
        if (c.unplug_after > 0) m_sim->UnplugAfterUpgradeWrites(id, c.unplug_after);
        ASSERT_TRUE(Await([&] { return m_messages.size() == 2; }));
        EXPECT_EQ(m_messages[1], Lang(c.message));
        const VirtualMouseState state = *m_sim->State(id);
        EXPECT_EQ(state.release_number, 0x0102);
        EXPECT_EQ(state.upgrades_installed, 0);
        EXPECT_EQ(state.upgrade_writes, c.upgrade_writes);
        EXPECT_TRUE(m_upgrade_progress.empty() || m_upgrade_progress.back() != "100 " + Lang(593))
            << "a failure is never shown as complete";
        // The zip entry naming a path above the unpack folder must not create a file there.
        EXPECT_FALSE(fs::exists(m_data.Path() + "/escaped.bin"));
        EXPECT_FALSE(fs::exists(m_data.Path() + "/temp/" + FirmwareUpgrade::ImageName("103")));
        m_window.reset();
        ConfigStore::Instance().CloseDatabase();
        m_messages.clear();
        m_upgrade_progress.clear();
        fs::remove_all(m_install);
    }
}

}  // namespace
}  // namespace corvatt
