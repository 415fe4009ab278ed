/*
 * Drives the dui toolkit without a display: a HeadlessHost stands in for the event loop, and a
 * RecordingDialog created fresh for each test owns the controls under test. The tests cover
 * creation by class name, lookup by id, dirty tracking and host wakes, and click notifications
 * gated by the enabled and shown state. They also cover parent-layout cycles, text lookup through
 * remembered ids, window geometry against the screen rectangle, the window registry and image
 * resolution under the skin root. Manager is a process-wide singleton, so a setting one test
 * changes, such as the screen rectangle or the skin root, stays set for later tests unless it is
 * put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "common/ui/BatteryCtrl.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CDeviceState.h"
#include "common/ui/CIconButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/CTextButton.h"
#include "common/ui/ControlFactory.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPicture.h"
#include "common/ui/MProgress2.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MTabLayout.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"

namespace corvatt::dui {
namespace {

struct Note {
    int id, event;
    intptr_t param;
};

// Records every notification that reaches the dialog and reports it handled with 1, and counts
// UISize calls so geometry tests can see that a relayout happened.
class RecordingDialog : public MDialog {
public:
    int OnMessage(int id, int event, intptr_t param) override {
        notes.push_back({id, event, param});
        return 1;
    }
    void UISize() override { ++ui_size_calls; }
    std::vector<Note> notes;
    int ui_size_calls = 0;
};

class ToolkitTest : public ::testing::Test {
protected:
    // A 400 by 300 window with no parent; later tests derive expected rectangles, such as the
    // centred one, from this size.
    void SetUp() override { dlg.Create(nullptr, "MWindow", 0, {0, 0, 400, 300}, "Test"); }
    // Declared before dlg, so it is constructed first and destroyed after the dialog.
    HeadlessHost host;
    RecordingDialog dlg;
};

template <class T>
bool IsA(MControl* c) {
    return dynamic_cast<T*>(c) != nullptr;
}

TEST_F(ToolkitTest, CreateControlMakesTheNamedClass) {
    struct Case {
        const char* name;
        bool (*check)(MControl*);
    } cases[] = {
        {"MPicture", IsA<MPicture>},       {"MText", IsA<MText>},
        {"MButton", IsA<MButton>},         {"CImageButton", IsA<CImageButton>},
        {"CTextButton", IsA<CTextButton>}, {"CIconButton", IsA<CIconButton>},
        {"MTabCtrl", IsA<MTabCtrl>},       {"MTabLayout", IsA<MTabLayout>},
        {"CDeviceList", IsA<CDeviceList>}, {"CDeviceState", IsA<CDeviceState>},
        {"BatteryCtrl", IsA<BatteryCtrl>}, {"MProgress", IsA<MProgress>},
        {"MProgress2", IsA<MProgress2>},
    };
    // Ids start at 1 and rise per case; the unknown class name below must return null and add
    // nothing, so the control count equals the 13 cases.
    int id = 1;
    for (const Case& c : cases) {
        MControl* control = dlg.CreateControl(c.name, id++, {1, 2, 3, 4});
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_TRUE(c.check(control)) << c.name;
        EXPECT_EQ(control->GetClassName(), c.name);
        EXPECT_EQ(control->GetRect(), (Rect{1, 2, 3, 4}));
        EXPECT_EQ(control->GetOwner(), &dlg);
    }
    EXPECT_EQ(dlg.CreateControl("NoSuchControl", 99, {}), nullptr);
    EXPECT_EQ(dlg.ControlCount(), std::size(cases));
}

TEST_F(ToolkitTest, GetControlFindsTheFirstWithTheIdAndChecksTheType) {
    // Two buttons share id 134: lookups by id return the earlier one, the typed lookup also
    // returns null when the class differs, and FindControls and Controls keep creation order.
    auto* first = dlg.CreateControl("MButton", 134, {}, "a");
    dlg.CreateControl("MText", 7, {});
    auto* second = dlg.CreateControl("MButton", 134, {}, "b");
    EXPECT_EQ(dlg.GetControl(134), first);
    EXPECT_EQ(dlg.GetControl<MButton>(134), first);
    EXPECT_EQ(dlg.GetControl<MText>(134), nullptr);
    EXPECT_EQ(dlg.GetControl(555), nullptr);
    EXPECT_EQ(dlg.FindControls(134), (std::vector<MControl*>{first, second}));
    ASSERT_EQ(dlg.Controls().size(), 3u);
    EXPECT_EQ(dlg.Controls()[2], second);
}

// The fourth argument becomes the title for the text and button classes but the image for the
// picture classes.
TEST_F(ToolkitTest, CreateTextIsTitleOrImageByClass) {
    EXPECT_EQ(dlg.Create<MText>(1, {}, "caption")->GetTitle(), "caption");
    EXPECT_EQ(dlg.Create<MButton>(2, {}, "OK")->GetTitle(), "OK");
    EXPECT_EQ(dlg.Create<MPicture>(3, {}, "logo.png")->GetImage(), "logo.png");
    EXPECT_EQ(dlg.Create<CImageButton>(4, {}, "sysbtn_close.png")->GetImage(), "sysbtn_close.png");
}

TEST_F(ToolkitTest, SettersMarkDirtyAndWakeTheHost) {
    auto* text = dlg.Create<MText>(1, {});
    // TakeDirty reads and clears the flag, so this first call discards the mark left by creation.
    text->TakeDirty();
    const size_t wakes = host.WakeCount();
    text->SetTitle("x");
    EXPECT_TRUE(text->TakeDirty());
    EXPECT_FALSE(text->TakeDirty());
    EXPECT_GT(host.WakeCount(), wakes);
    text->SetTitle("x");  // unchanged
    // Setting an equal title does not mark the control dirty, while UpdateControl below marks it
    // regardless.
    EXPECT_FALSE(text->TakeDirty());
    text->UpdateControl();
    EXPECT_TRUE(text->TakeDirty());
}

TEST_F(ToolkitTest, ButtonClickNotifiesOnlyWhenEnabledAndShown) {
    auto* page = dlg.Create<MTabLayout>(50, {});
    // The button lives on page, so hiding page hides it without touching its own visibility flag;
    // Click returns 0 and sends nothing while the button is disabled or not shown, so only the
    // first click is recorded.
    auto* button = dlg.Create<MButton>(46, {}, "Reset", 0, 0, page);
    EXPECT_EQ(button->Click(), 1);
    button->SetEnabled(false);
    EXPECT_EQ(button->Click(), 0);
    button->SetEnabled(true);
    page->SetVisible(false);
    EXPECT_TRUE(button->IsVisible());
    EXPECT_FALSE(button->IsShown());
    EXPECT_EQ(button->Click(), 0);
    ASSERT_EQ(dlg.notes.size(), 1u);
    EXPECT_EQ(dlg.notes[0].id, 46);
    EXPECT_EQ(dlg.notes[0].event, kEventClick);
    EXPECT_EQ(dlg.notes[0].param, 0);
}

TEST_F(ToolkitTest, ParentLayoutRefusesCycles) {
    auto* a = dlg.Create<MTabLayout>(1, {});
    auto* b = dlg.Create<MTabLayout>(2, {}, {}, 0, 0, a);
    // b already has a as its parent, so making b the parent of a would close a loop; the call
    // leaves a without a parent, and hiding a still hides b.
    a->SetParentLayout(b);
    EXPECT_EQ(a->GetParentLayout(), nullptr);
    a->SetVisible(false);
    EXPECT_FALSE(b->IsShown());
}

TEST_F(ToolkitTest, ApplyTextsWalksEveryRememberedId) {
    auto* caption = dlg.Create<MText>(35, {}, "old");
    caption->SetTextId(71);
    auto* plain = dlg.Create<MText>(36, {}, "keep");
    auto* next = dlg.Create<CImageButton>(61, {});
    next->SetTooltipId(86);
    auto* tabs = dlg.Create<MTabCtrl>(48, {});
    tabs->AddItem(1, "home", "icon/tab_home.png", 49, 71);
    tabs->AddItem(2, "fixed", "icon/tab_key.png");
    auto* list = dlg.Create<CDeviceList>(57, {});
    list->SetVersionLabelId(15);

    // Each remembered id is passed to the lookup, so 71 gives "T71"; controls and tab items given
    // no id keep their text.
    dlg.ApplyTexts([](int id) { return "T" + std::to_string(id); });

    EXPECT_EQ(caption->GetTitle(), "T71");
    EXPECT_EQ(plain->GetTitle(), "keep");
    EXPECT_EQ(next->GetTooltip(), "T86");
    EXPECT_EQ(tabs->GetItems()[0].text, "T71");
    EXPECT_EQ(tabs->GetItems()[1].text, "fixed");
    EXPECT_EQ(list->GetVersionLabel(), "T15");
}

TEST_F(ToolkitTest, MaximizeFillsTheScreenAndRestoreReturns) {
    Manager::Instance().SetScreenRect({0, 0, 1600, 1000});
    // MoveWindow takes a position and a size, so 100, 50, 400, 300 gives the window rectangle 100,
    // 50, 500, 350 that Restore must bring back.
    dlg.MoveWindow(100, 50, 400, 300);
    const int before = dlg.ui_size_calls;
    dlg.Maximize();
    EXPECT_TRUE(dlg.IsMaximized());
    EXPECT_EQ(dlg.GetClientRect(), (Rect{0, 0, 1600, 1000}));
    EXPECT_GT(dlg.ui_size_calls, before);
    dlg.Restore();
    EXPECT_FALSE(dlg.IsMaximized());
    EXPECT_EQ(dlg.GetWindowRect(), (Rect{100, 50, 500, 350}));
}

TEST_F(ToolkitTest, CenterWindowUsesTheScreen) {
    Manager::Instance().SetScreenRect({0, 0, 1600, 1000});
    // Centring the 400 by 300 window on 1600 by 1000 gives left (1600 - 400) / 2 = 600 and top
    // (1000 - 300) / 2 = 350.
    dlg.CenterWindow();
    EXPECT_EQ(dlg.GetWindowRect(), (Rect{600, 350, 1000, 650}));
}

TEST_F(ToolkitTest, WindowsAreFoundByClassAndTitle) {
    MDialog popup;
    // The popup matches on both class and title, while dlg, titled Test, does not; DestroyWindow
    // removes it from the registry and zeroes its handle.
    popup.Create(&dlg, "MWindow", 0, {0, 0, 10, 10}, "MessageBox");
    EXPECT_EQ(Manager::Instance().FindWindows("MWindow", "MessageBox"), (std::vector<MWindow*>{&popup}));
    popup.DestroyWindow();
    EXPECT_TRUE(Manager::Instance().FindWindows("MWindow", "MessageBox").empty());
    EXPECT_EQ(popup.GetSafeHwnd(), 0u);
}

TEST(ManagerTest, ResolveImageUsesTheSkinRootAndAcceptsAPngForAnIco) {
    namespace fs = std::filesystem;
    // A per-process folder holding a single .png; the other names resolved below have no file.
    const fs::path root = fs::temp_directory_path() / ("corvatt_ui_skin_" + std::to_string(getpid()));
    fs::create_directories(root / "icon");
    std::ofstream(root / "Corvatt.png") << "png";
    Manager& m = Manager::Instance();
    // The skin root belongs to the shared Manager, so it is saved here and restored after the
    // checks.
    const std::string old_root = m.GetSkinRoot();
    m.SetSkinRoot(root.string());
    const std::string base = root.string() + "/";
    // Backslashes become slashes, and relative names are joined to the root even when no file
    // exists; an .ico name takes the .png beside it only if that file exists, and absolute and
    // empty names pass through unchanged.
    EXPECT_EQ(m.ResolveImage("icon\\tab_home.png"), base + "icon/tab_home.png");
    EXPECT_EQ(m.ResolveImage("Corvatt.ico"), base + "Corvatt.png");
    EXPECT_EQ(m.ResolveImage("missing.ico"), base + "missing.ico");
    EXPECT_EQ(m.ResolveImage("/abs/x.png"), "/abs/x.png");
    EXPECT_EQ(m.ResolveImage(""), "");
    m.SetSkinRoot(old_root);
    fs::remove_all(root);
}

TEST(ManagerTest, Defaults) {
    Manager& m = Manager::Instance();
    // These hold only while no earlier test in the process has changed the theme or the font.
    EXPECT_EQ(m.GetTheme(), "default");
    EXPECT_EQ(m.GetFontName(), "Open Sans Semibold");
    // The conversion swaps the outer two of the low three bytes and sets the top byte to 0xFF, so
    // 0x00332211 becomes 0xFF112233; ArgbToRgb drops the alpha and swaps them back.
    EXPECT_EQ(RgbToArgb(0x00332211u), 0xFF112233u);
    EXPECT_EQ(ArgbToRgb(0xFF112233u), 0x00332211u);
}

}  // namespace
}  // namespace corvatt::dui
