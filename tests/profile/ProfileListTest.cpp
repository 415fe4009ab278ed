// The profile list over the profile button: opening, switching, renaming, and the import and
// export it starts, with a host that records what the window would do.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../store/StoreTestSupport.h"
#include "common/text/Text.h"
#include "common/ui/DListBox.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MDialog.h"
#include "common/ui/Manager.h"
#include "lang/TextIds.h"
#include "profile/ProfileDlg.h"
#include "profile/ProfileFeature.h"
#include "profile/ProfileIds.h"
#include "store/ConfigStore.h"
#include "store/ProfileSetup.h"

namespace corvatt {
namespace {

// The main window as far as the list sees it: the profile button, and its messages offered to
// the feature.
class ListWindow : public dui::MDialog {
public:
    // Control messages go to the feature, which answers for the page; with no feature set the
    // window returns 0.
    int OnMessage(int id, int event, intptr_t param) override {
        return feature != nullptr ? feature->OnPageMessage(id, event, param) : 0;
    }
    ProfileFeature* feature = nullptr;

protected:
    // A window message counts as handled only when a feature is set and claims it, and result then
    // holds its reply.
    intptr_t OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) override {
        intptr_t result = 0;
        handled = feature != nullptr && feature->OnWindowMessage(msg, wparam, lparam, result);
        return result;
    }
};

// The fixture is also the feature's PageHost, so what the feature asks of the window, the store or
// the user is answered here and recorded in done.
class ProfileListTest : public ::testing::Test, public PageHost {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.OpenDatabase(folder.Folder(), "corvatt_v1"));
        ProfileSetup setup(store, [this](int id) { return LanguageText(id); });
        ModelContext model;
        ASSERT_EQ(setup.Run(model), 1);
        ASSERT_TRUE(window.Create(nullptr, "MWindow", dui::WS_POPUP, {100, 50, 1400, 838}, "Corvatt"));
        // The window sits at screen (100, 50) and the button at (1080, 64)-(1280, 104) inside it,
        // so the button spans screen x 1180 to 1380 and y 114 to 154; the placement tests build on
        // these numbers.
        window.CreateControl("CIconButton", profile::kProfileButton, {1080, 64, 1280, 104}, "Profile 1");
        window.feature = &feature;
    }
    void TearDown() override {
        window.DestroyWindow();
        store.CloseDatabase();
    }

    // Clicks the profile button; script runs inside the open list.
    void OpenList(std::function<void(ProfileDlg&, dui::DListBox&)> script) {
        // The script is handed over before the click, because the click opens the list as a modal
        // window and the script has to run while it is open.
        host.ScriptModal([script](dui::MWindow& w) {
            auto& dialog = dynamic_cast<ProfileDlg&>(w);
            script(dialog, *dialog.GetControl<dui::DListBox>(ProfileDlg::kList));
            return 0;
        });
        window.OnMessage(profile::kProfileButton, dui::kEventClick, 0);
        host.PumpMessages();
    }
    std::string Name(int profile) {
        std::string name;
        store.GetProfileName(profile, name);
        return name;
    }

    // PageHost.
    dui::MDialog& Window() override { return window; }
    ConfigStore& Store() override { return store; }
    int CurrentProfile() const override { return current; }
    DeviceDescription Description() const override { return description; }
    DeviceInfoValues DeviceInfo() const override { return {}; }
    // Queued device tasks are recorded by their numeric code, as "task 5" in the import test.
    void QueueTask(DeviceTask task) override { done.push_back(text::Format("task %d", ToCode(task))); }
    void ShowSaveWait() override {}
    void ShowDpiNotice(int) override {}
    double LayoutScale() const override { return scale; }
    // Only the profile word follows the test's word; every other text id comes back as "T" and the
    // number, so recorded messages show which ids were used.
    std::string LanguageText(int id) const override {
        if (id == kTextProfileWord) return word;
        return text::Format("T%d", id);
    }
    int ShowMessage(const std::string& text, const std::string& caption, int style) override {
        done.push_back(text::Format("message %s|%s|%d", text, caption, style));
        return 0;
    }
    bool IsDeviceConnected() override { return connected; }
    // Records the switch after setting current and the store's active profile; later imports read
    // into current.
    void SwitchProfile(int profile) override {
        current = profile;
        store.SetActiveProfile(profile);
        done.push_back(text::Format("switch %d", profile));
    }
    void ShowProfileName() override { done.push_back("show name"); }
    // Records which dialog was asked for and its filter, then answers with chosen_path; an empty
    // path reports a cancel.
    bool ChooseFile(const dui::FileDialogRequest& request, std::string& path) override {
        done.push_back(text::Format("%s dialog %s", request.save ? "save" : "open", request.filter));
        path = chosen_path;
        return !path.empty();
    }

    dui::HeadlessHost host;
    testing::TempDataFolder folder;
    ConfigStore store;
    DeviceDescription description;
    ListWindow window;
    ProfileFeature feature{*this};
    std::string word = "Profile";
    int current = 1;
    bool connected = true;
    double scale = 1.0;
    std::vector<std::string> done;
    std::string chosen_path;  // "": the dialog is cancelled
};

TEST_F(ProfileListTest, WithoutAConnectedMouseTheListDoesNotOpen) {
    connected = false;
    window.OnMessage(profile::kProfileButton, dui::kEventClick, 0);
    EXPECT_TRUE(host.ModalTitles().empty());
    // The list stays closed and the only effect is one message, text 57 with caption 576.
    EXPECT_EQ(done, (std::vector<std::string>{"message T57|T576|0"}));
}

TEST_F(ProfileListTest, TheListSitsAboveTheButtonWithTheDisplayNames) {
    store.RenameProfile(2, "配置 2");
    store.RenameProfile(4, "My mouse");
    current = 3;
    struct Case {
        const char* word;
        double scale;
        std::vector<std::string> names;
    };
    // Unrenamed profiles show the word and their number, so they follow the language; renamed ones
    // keep their stored name. current = 3 selects row 2.
    const Case cases[] = {
        {"Profile", 1.0, {"Profile 1", "Profile 2", "Profile 3", "My mouse"}},
        {"配置", 1.5, {"配置 1", "配置 2", "配置 3", "My mouse"}},
    };
    for (const Case& c : cases) {
        word = c.word;
        scale = c.scale;
        dui::Rect rect{};
        std::vector<std::string> names;
        int selected = -1;
        OpenList([&](ProfileDlg& dialog, dui::DListBox& list) {
            rect = dialog.GetWindowRect();
            for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i));
            selected = list.GetCurSel();
            dialog.DoCancel();
        });
        EXPECT_EQ(names, c.names) << c.word;
        EXPECT_EQ(selected, 2);
        // The button's top is at 50 + 64 on the screen.
        EXPECT_EQ(rect.bottom, 114 - std::lround(5 * c.scale)) << c.scale;
        EXPECT_EQ(rect.top, 114 - std::lround(210 * c.scale)) << c.scale;
        EXPECT_EQ(rect.left, 100 + 1080);
        EXPECT_EQ(rect.right, 100 + 1280);
    }
    EXPECT_TRUE(done.empty());
}

TEST_F(ProfileListTest, WithoutRoomAboveTheButtonTheListOpensBelowIt) {
    const dui::Rect button{1180, 114, 1380, 154};
    const dui::Rect above{1180, 114 - 210, 1380, 114 - 5};
    const dui::Rect below{1180, 154 + 5, 1380, 154 + 210};
    struct Case {
        dui::Rect screen;
        dui::Rect placed;
    };
    // Above means a top of 114 - 210 = -96: a screen top of -100 or -96 leaves room, -95 does not
    // and the list goes below, from 159 to 364; an empty screen rect keeps it above.
    const Case cases[] = {
        {{0, -100, 1920, 1080}, above},
        {{0, -96, 1920, 1080}, above},
        {{0, -95, 1920, 1080}, below},
        {{0, 0, 1920, 1080}, below},
        {{}, above},  // screen unknown
    };
    for (const Case& c : cases) {
        const dui::Rect placed = ProfileDlg::Place(button, 1.0, c.screen);
        EXPECT_EQ(placed.top, c.placed.top) << c.screen.top;
        EXPECT_EQ(placed.bottom, c.placed.bottom) << c.screen.top;
    }

    // On a screen starting at y 0 the list cannot fit above y 114, so it opens below the button's
    // bottom at 154.
    host.SetScreenRect({0, 0, 1920, 1080});
    dui::Rect rect{};
    OpenList([&](ProfileDlg& dialog, dui::DListBox&) {
        rect = dialog.GetWindowRect();
        dialog.DoCancel();
    });
    EXPECT_EQ(rect.top, 50 + 104 + 5);
    EXPECT_EQ(rect.bottom, 50 + 104 + 210);
}

TEST_F(ProfileListTest, ClickingAnItemSwitchesToIt) {
    // Row 2 is profile 3; activating it switches and closes the list, leaving no modal open.
    OpenList([](ProfileDlg&, dui::DListBox& list) { list.ActivateItem(2); });
    EXPECT_EQ(done, (std::vector<std::string>{"switch 3"}));
    EXPECT_EQ(store.GetActiveProfile(), 3);
    EXPECT_EQ(host.ModalDepth(), 0);
}

TEST_F(ProfileListTest, ARenameIsStoredAndAppliedWhenTheListLosesActivation) {
    struct Case {
        const char* typed;
        const char* stored;
        std::vector<std::string> done;
    };
    // The cases run in order, so the second one edits the name the first one stored.
    const Case cases[] = {
        {"Work", "Work", {"switch 2"}},
        // an emptied name is not stored, and nothing is re-applied
        {"", "Work", {}},
    };
    for (const Case& c : cases) {
        done.clear();
        OpenList([&](ProfileDlg& dialog, dui::DListBox& list) {
            list.BeginEdit(1);
            list.SetEditText(c.typed);
            // Losing activation ends the edit; in the first case this stores the name and switches
            // to row 1's profile, 2.
            host.DeactivateWindow(dialog);
            host.PumpMessages();
        });
        EXPECT_EQ(Name(2), c.stored) << c.typed;
        EXPECT_EQ(done, c.done) << c.typed;
        EXPECT_EQ(host.ModalDepth(), 0);
    }
}

TEST_F(ProfileListTest, ExportRightAfterARenameAppliesTheProfileFirst) {
    const std::string path = folder.Folder() + "saved.xml";
    chosen_path = path;
    // Renaming row 2 and exporting at once stores the name and switches to profile 3 before the
    // save dialog, so the file carries the new name.
    OpenList([](ProfileDlg& dialog, dui::DListBox& list) {
        list.BeginEdit(2);
        list.SetEditText("Travel");
        dialog.OnMessage(ProfileDlg::kExport, dui::kEventClick, 0);
    });
    EXPECT_EQ(done, (std::vector<std::string>{"switch 3", "save dialog Profile (*.xml)"}));
    EXPECT_EQ(Name(3), "Travel");
    const std::string written = testing::RunCommand("cat '" + path + "'");
    EXPECT_NE(written.find("<profileinfo name=\"Travel\">"), std::string::npos) << written;

    // Without a rename, import goes straight to the dialog and reads into the current profile.
    done.clear();
    // chosen_path still names saved.xml, so the import reads it into profile 3, current since the
    // switch, and names it "saved" after the file; the name is then shown and task 5 queued.
    OpenList([](ProfileDlg& dialog, dui::DListBox&) { dialog.OnMessage(ProfileDlg::kImport, dui::kEventClick, 0); });
    EXPECT_EQ(done, (std::vector<std::string>{"open dialog MouseKey (*.xml)", "show name", "task 5"}));
    EXPECT_EQ(Name(3), "saved");
}

// The user hears of a failed import or save instead of silence that looks like success.
TEST_F(ProfileListTest, FailedImportAndExportAreTold) {
    // A well-formed file whose root is macro, so its import reports that it is not a profile.
    const std::string not_profile = folder.WriteFile("other.xml", "<macro/>");
    struct Case {
        unsigned operation;
        std::string path;
        std::vector<std::string> done;
    };
    // Only a file that is not a profile (text 800) and a failed save (text 801) reach the user; a
    // missing file or a cancelled dialog leaves just the dialog record.
    const Case cases[] = {
        {profile::kImportProfile, not_profile, {"open dialog MouseKey (*.xml)", "message T800|T576|0"}},
        {profile::kImportProfile, folder.Folder() + "gone.xml", {"open dialog MouseKey (*.xml)"}},
        {profile::kImportProfile, "", {"open dialog MouseKey (*.xml)"}},  // cancelled
        {profile::kExportProfile,
         folder.Folder() + "no folder/p.xml",
         {"save dialog Profile (*.xml)", "message T801|T576|0"}},
        {profile::kExportProfile, "", {"save dialog Profile (*.xml)"}},
    };
    for (const Case& c : cases) {
        done.clear();
        chosen_path = c.path;
        // The operation travels in wparam; nothing happens until PumpMessages delivers the post.
        window.PostMessage(profile::kMsgProfileResult, c.operation, 1);
        host.PumpMessages();
        EXPECT_EQ(done, c.done) << c.path;
    }
    // None of the failed or cancelled operations renamed profile 1.
    EXPECT_EQ(Name(1), "Profile 1");
}

}  // namespace
}  // namespace corvatt
