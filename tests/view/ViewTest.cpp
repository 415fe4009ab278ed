/*
 * Runs GUI tests of the Qt view layer: a model dialog built from dui controls is shown through a
 * QtHost, and the tests check that input, visibility, repaints, timers, modal runs, file dialogs,
 * screenshots and key hand-over behave as the model expects. Panel is the shared fixture window:
 * it builds a two-page tab layout and records every notification, escape and timer tick it gets,
 * which is what the tests assert on. Each ViewTest case gets a fresh host and a visible Panel, and
 * Settle pumps the Qt loop between acting and checking. The ViewHostTest cases build their own
 * host to set options such as on_key or exit_after_ms.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "ViewSupport.h"
#include "common/ui/BatteryCtrl.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CDeviceState.h"
#include "common/ui/CIconButton.h"
#include "common/ui/CImageButton.h"
#include "common/ui/CTextButton.h"
#include "common/ui/MButton.h"
#include "common/ui/MDialog.h"
#include "common/ui/MPicture.h"
#include "common/ui/MProgress2.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/MTabLayout.h"
#include "common/ui/MText.h"
#include "common/ui/Manager.h"
#include "view/QtHost.h"
#include "view/Theme.h"

namespace corvatt::view {
namespace {

namespace fs = std::filesystem;
using namespace corvatt::dui;

using viewtest::App;

// One notification seen by Panel::OnMessage, comparable as a whole so a test can check the exact
// sequence of notes.
struct Note {
    int id, event;
    intptr_t param;
    friend bool operator==(const Note&, const Note&) = default;
};

// Test window whose controls carry the ids the tests look up.
class Panel : public MDialog {
public:
    // Home (49) and Buttons (50) are pages of the tab strip, and the DPI item has no page.
    // Selecting item 0 shows page 49, so controls on page 50, such as caption 35, start hidden.
    // The device list, reset button, icon button and progress bar belong to page 49. Devices 102
    // and 201 are added in that order, which the click test relies on.
    void InitUI() override {
        Manager::Instance().SetSkinRoot(std::string(CORVATT_TEST_DATA) + "/skins/default/");
        Create<MPicture>(1, {0, 0, 900, 560}, "main_bkg.png");
        Create<MPicture>(2, {20, 14, 280, 54}, "logo.png");
        Create<CImageButton>(38, {850, 16, 882, 48}, "sysbtn_close.png");
        Create<CImageButton>(39, {810, 16, 842, 48}, "sysbtn_min.png");
        auto* state = Create<CDeviceState>(44, {320, 18, 560, 50}, "Wired");
        state->SetState(CDeviceState::kWired);
        state->SetFont(15, true);
        auto* battery = Create<BatteryCtrl>(43, {600, 18, 700, 50});
        battery->SetBatteryInfo(72, 100);
        tabs = Create<MTabCtrl>(48, {0, 80, 200, 440});
        home = Create<MTabLayout>(49, {200, 80, 900, 520});
        keys = Create<MTabLayout>(50, {200, 80, 900, 520});
        tabs->AddItem(1, "Home", "icon/tab_home.png", 49);
        tabs->AddItem(2, "Buttons", "icon/tab_key.png", 50);
        tabs->AddItem(3, "DPI", "icon/tab_dpi.png");
        tabs->SetSelectItem(0);
        list = Create<CDeviceList>(57, {230, 110, 870, 420}, {}, 0, 0, home);
        list->SetVersionLabel("Version");
        list->AddDevice("Corvatt V1", 102, "device/corvatt_v1.png");
        list->AddDevice("Corvatt V2", 201, "device/corvatt_v2.png");
        list->SetDeviceState(102, 0, 1);
        list->SetDeviceVersion(102, 0x0102);
        list->SetDeviceBattery(102, 72, 100);
        reset = Create<MButton>(46, {700, 460, 860, 500}, "Factory settings", 0, 0, home);
        Create<CIconButton>(45, {240, 460, 420, 500}, "Profile 1", 0, 0, home)->SetIcon("icon/tab_set.png");
        Create<CTextButton>(37, {620, 525, 880, 550}, "corvatt.example.org");
        auto* bar = Create<MProgress>(33, {240, 432, 860, 444}, {}, 0, 0, home);
        bar->SetRange(0, 16000);
        bar->SetPos(9600);
        auto* caption = Create<MText>(35, {230, 440, 600, 460}, "Key page", 0, 0, keys);
        caption->SetFont(16);
    }
    // Records each notification and answers 1, so a test can compare the whole list of notes.
    int OnMessage(int id, int event, intptr_t param) override {
        notes.push_back({id, event, param});
        return 1;
    }
    // Counts escapes and reports them as taken.
    bool OnEscape() override {
        ++escapes;
        return true;
    }
    // Timer 5 kills itself on its first tick, so it adds one tick. Timer 6 keeps ticking until the
    // test kills it. Each tick is still forwarded to the base class.
    void OnTimer(unsigned id) override {
        ++timer_ticks;
        if (id == 5) KillTimer(5);
        MDialog::OnTimer(id);
    }

    MTabCtrl* tabs = nullptr;
    MTabLayout* home = nullptr;
    MTabLayout* keys = nullptr;
    CDeviceList* list = nullptr;
    MButton* reset = nullptr;
    std::vector<Note> notes;
    int timer_ticks = 0;
    int escapes = 0;
};

// The host is declared before the panel, so the panel is destroyed first while the host still
// exists.
class ViewTest : public ::testing::Test {
protected:
    // The host is built in the member initializer, before this body runs, so TestOptions must
    // create the QApplication itself.
    ViewTest() : host(TestOptions()) { App(); }
    static ViewOptions TestOptions() {
        App();
        ViewOptions options;
        options.quit_exits_process = false;
        return options;
    }
    // Creates the panel as a visible top-level window of 900 by 560. The settle lets the host
    // create its widgets before a test looks them up.
    void SetUp() override {
        panel.Create(nullptr, "MWindow", WS_VISIBLE, {40, 40, 940, 600}, "Panel");
        Settle();
    }
    // Several rounds, since handling one batch of events can post more.
    void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Finds the host's widget for a model control through the control's serial.
    QWidget* WidgetOf(MControl* control) { return static_cast<QWidget*>(host.WidgetOfControl(control->Serial())); }

    QtHost host;
    Panel panel;
};

// A missing .ico with no .png behind it yields a null image rather than a failure.
TEST_F(ViewTest, AnIconNamedIcoIsTakenFromThePngOfTheSkin) {
    EXPECT_FALSE(theme::Image("Corvatt.ico").isNull());
    EXPECT_EQ(theme::Image("Corvatt.ico").size(), theme::Image("Corvatt.png").size());
    EXPECT_TRUE(theme::Image("missing.ico").isNull());
}

// The disabled button must not add a second note.
TEST_F(ViewTest, ClickOnAButtonWidgetReachesOnMessage) {
    QWidget* widget = WidgetOf(panel.reset);
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    Settle();
    EXPECT_EQ(panel.notes, (std::vector<Note>{{46, kEventClick, 0}}));

    panel.reset->SetEnabled(false);
    Settle();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    Settle();
    EXPECT_EQ(panel.notes.size(), 1u);
}

// Escape goes to OnEscape once and adds no note. An ordinary key like A must not count as an
// escape.
TEST_F(ViewTest, EscapeThatNoControlTakesReachesTheWindow) {
    QWidget* button = WidgetOf(panel.reset);
    ASSERT_NE(button, nullptr);
    QTest::keyClick(button, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(panel.escapes, 1);
    EXPECT_TRUE(panel.notes.empty()) << "Escape is not a click";
    QTest::keyClick(button, Qt::Key_A);
    Settle();
    EXPECT_EQ(panel.escapes, 1);
}

// Turning the button visible again while switching to page 50 still leaves it hidden, because its
// own page 49 is now hidden.
TEST_F(ViewTest, HiddenModelControlsAndPagesHideTheirWidgets) {
    QWidget* button = WidgetOf(panel.reset);
    QWidget* caption = WidgetOf(panel.GetControl(35));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(caption->isVisible());  // its page is not selected

    panel.reset->SetVisible(false);
    Settle();
    EXPECT_FALSE(button->isVisible());
    panel.reset->SetVisible(true);
    panel.tabs->SetSelectItem(1);  // shows page 50, hides page 49
    Settle();
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(caption->isVisible());
}

// A click at y = 96 lies in the second 64-pixel slot, so item index 1 is selected and the tab note
// carries 1.
TEST_F(ViewTest, TabAndDeviceListClicksNotifyWithTheirParameter) {
    QWidget* tabs = WidgetOf(panel.tabs);
    ASSERT_NE(tabs, nullptr);
    // Vertical strip: items are at most 64 pixels high, from the top.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->width() / 2, 64 + 32));
    Settle();
    EXPECT_EQ(panel.tabs->GetSelectItem(), 1);

    // Selecting from code adds no note, as the final list of exactly two notes shows. It brings
    // the list's page back so the list widget can be clicked.
    panel.tabs->SetSelectItem(0);
    Settle();
    QWidget* list = WidgetOf(panel.list);
    ASSERT_NE(list, nullptr);
    // Two cards side by side, centred: the right one is the second row.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() / 2 + 60, list->height() / 2));
    Settle();
    // The device note carries the id 201 of the second device, not its row.
    EXPECT_EQ(panel.notes, (std::vector<Note>{{48, kEventClick, 1}, {57, kEventClick, 201}}));
    EXPECT_EQ(panel.list->GetSelectDevice(), 201);
}

// The pid in the name keeps parallel runs apart, and removing first stops a stale file from
// passing.
TEST_F(ViewTest, ScreenshotOfADialogHasItsContent) {
    const fs::path path = fs::temp_directory_path() / ("corvatt_view_panel_" + std::to_string(getpid()) + ".png");
    fs::remove(path);
    ASSERT_TRUE(host.SaveScreenshot(path.string(), &panel));
    QImage image(QString::fromStdString(path.string()));
    fs::remove(path);
    ASSERT_FALSE(image.isNull());
    // The image has the panel's own size, 900 by 560, not the size of its window frame.
    EXPECT_EQ(image.width(), 900);
    EXPECT_EQ(image.height(), 560);
    // Not a flat fill: the background, the cards and the texts differ.
    const QRgb corner = image.pixel(5, 300);
    // Sampling every 7th pixel gives 129 by 80 = 10320 samples, of which more than 500 must differ
    // from the sample pixel.
    int differing = 0;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) differing += image.pixel(x, y) != corner;
    }
    EXPECT_GT(differing, 500);
}

// A 310 by 36 button stretched from its image must keep the image's rounded ends rather than
// filling its corners.
TEST_F(ViewTest, AWideButtonKeepsTheRoundedEndsOfItsImage) {
    MDialog box;
    box.Create(&panel, "MWindow", WS_VISIBLE, {0, 0, 430, 230}, "MessageBox");
    box.LoadBKImage("bk_prompt.png");
    auto* caption = box.Create<MText>(31, {20, 15, 410, 45}, "Notice");
    caption->SetAlignment(kAlignCenter | kAlignVCenter | kAlignSingleLine);
    caption->SetFont(16);
    auto* text = box.Create<MText>(32, {20, 50, 410, 180}, "Please connect the device first.");
    text->SetAlignment(kAlignCenter | kAlignVCenter | kAlignWordBreak);
    text->SetFont(16);
    auto* ok = box.Create<MButton>(33, {60, 180, 370, 216}, "OK");
    ok->SetImage("img_button.png");
    ok->SetFont(16);
    Settle();
    const fs::path path = fs::temp_directory_path() / ("corvatt_view_box_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(host.SaveScreenshot(path.string(), &box));
    QImage image(QString::fromStdString(path.string()));
    // Setting CORVATT_KEEP_SHOTS keeps the picture for inspection.
    if (!qEnvironmentVariableIsSet("CORVATT_KEEP_SHOTS")) fs::remove(path);
    ASSERT_FALSE(image.isNull());
    const QColor accent = QColor(0x27, 0xB6, 0xF0);
    // Within 40 per channel of the accent, so that antialiasing and scaling still match.
    auto near_accent = [&](QColor c) {
        return std::abs(c.red() - accent.red()) < 40 && std::abs(c.green() - accent.green()) < 40 &&
               std::abs(c.blue() - accent.blue()) < 40;
    };
    EXPECT_TRUE(near_accent(image.pixelColor(80, 198)));   // body, left of the title
    EXPECT_TRUE(near_accent(image.pixelColor(360, 198)));  // body near the right end
    // (60, 180) and (369, 215) are the button's top-left and bottom-right corner pixels, which
    // stay open.
    EXPECT_FALSE(near_accent(image.pixelColor(60, 180)));  // rounded corner left open
    EXPECT_FALSE(near_accent(image.pixelColor(369, 215)));
}

// Titles and a device state are set from another thread 302 times in total. After one settle on
// the GUI thread, nothing must be dirty and the last title must win.
TEST_F(ViewTest, WorkerChangesAreRepaintedOnTheGuiThread) {
    auto* caption = panel.GetControl<MText>(35);
    std::thread worker([&] {
        for (int i = 0; i <= 300; ++i) caption->SetTitle("step " + std::to_string(i));
        panel.list->SetDeviceState(201, 1, 1);
    });
    worker.join();
    Settle();
    EXPECT_FALSE(caption->IsDirty());
    EXPECT_FALSE(panel.list->IsDirty());
    EXPECT_EQ(caption->GetTitle(), "step 300");
}

// After 80 ms, timer 5 has ticked once and timer 6 at least twice. Killing 6 must stop all further
// ticks in the next 40 ms.
TEST_F(ViewTest, TimersRunOnTheQtLoop) {
    panel.SetTimer(5, 10);
    panel.SetTimer(6, 10);
    QTest::qWait(80);
    panel.KillTimer(6);
    const int ticks = panel.timer_ticks;
    EXPECT_GE(ticks, 3);  // timer 5 once, timer 6 several times
    QTest::qWait(40);
    EXPECT_EQ(panel.timer_ticks, ticks);
}

TEST_F(ViewTest, ModalRunEndsWithDoOK) {
    // The timer fires inside the modal loop that ShowModal starts.
    QTimer::singleShot(20, [this] { panel.DoOK(); });
    EXPECT_EQ(panel.ShowModal(), 1);
    EXPECT_FALSE(panel.IsModal());
}

// The box starts hidden (style 0) as a child of the panel. The outer timer runs inside the panel's
// modal loop and starts the box's own modal loop. The inner timer checks that the box blocks the
// application and closes it with 2. Only then does DoCancel end the outer run with 0.
TEST_F(ViewTest, NestedModalBlocksTheWindowBelowAndReturnsItsCode) {
    Panel box;
    box.Create(&panel, "MWindow", 0, {0, 0, 430, 230}, "MessageBox");
    int inner = -1;
    QTimer::singleShot(10, [&] {
        QTimer::singleShot(30, [&] {
            auto* widget = static_cast<QWidget*>(host.WidgetOf(box));
            EXPECT_NE(widget, nullptr);
            if (widget != nullptr) {
                EXPECT_EQ(widget->windowModality(), Qt::ApplicationModal);
            }
            box.PostMessage(WM_CLOSE, 2, 0);  // closed with a result, as ClosePopups does
        });
        inner = box.ShowModal();
        panel.DoCancel();
    });
    EXPECT_EQ(panel.ShowModal(), 0);
    EXPECT_EQ(inner, 2);
}

// The file dialog the host runs, once it is up.
QFileDialog* OpenFileDialog() {
    // Only a visible dialog counts, so one that was closed earlier is skipped.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Types a name into the dialog's file name field, as a user does.
void TypeFileName(QFileDialog* dialog, const char* name) {
    // Reaches the name field by its object name, which Qt's widget-based file dialog gives it. A
    // failed ASSERT only returns from this helper.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromUtf8(name));
}

TEST_F(ViewTest, SaveDialogTakesTheRequestAndAsksBeforeOverwriting) {
    const fs::path folder = fs::temp_directory_path() / ("corvatt_view_files_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "kept.xml") << "old";
    // The first field selects a save dialog, as the AcceptSave check shows. The last is the
    // default file name.
    const FileDialogRequest request{true, "Export macro", "Macro (*.xml)", "Macro 1.xml"};

    // A typed name without a suffix gets the filter's.
    std::string path;
    // The callback fires while RunFileDialog runs its own loop. A failed ASSERT only ends the
    // callback, not the test.
    QTimer::singleShot(50, [&] {
        QFileDialog* dialog = OpenFileDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export macro"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Macro (*.xml)")});
        EXPECT_TRUE(dialog->isModal());
        dialog->setDirectory(QString::fromStdString(folder.string()));
        TypeFileName(dialog, "fresh");
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(host.RunFileDialog(panel, request, path));
    EXPECT_EQ(path, (folder / "fresh.xml").string());

    // An existing file: "No" to the question keeps the dialog open, cancel then returns false.
    bool asked = false;
    QTimer::singleShot(50, [&] {
        QFileDialog* dialog = OpenFileDialog();
        ASSERT_NE(dialog, nullptr);
        TypeFileName(dialog, "kept.xml");
        // This timer is started before accept, so it fires while the overwrite question is up. It
        // answers No, then rejects the still-open dialog. The dialog is the context object, so the
        // reject is skipped if the dialog is gone.
        QTimer::singleShot(50, [&, dialog] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible()) continue;
                asked = true;
                box->button(QMessageBox::No)->click();
            }
            QTimer::singleShot(20, dialog, [dialog] { dialog->reject(); });
        });
        static_cast<QDialog*>(dialog)->accept();
    });
    path.clear();
    // A cancelled dialog returns false and leaves the path untouched.
    EXPECT_FALSE(host.RunFileDialog(panel, request, path));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(path.empty());
    fs::remove_all(folder);
}

// The buttons of the file dialog in the program's language: Qt's own catalogue where it has one
// (Brazilian Portuguese standing in for Portuguese), English where it has none.
TEST_F(ViewTest, FileDialogButtonsFollowTheProgramsLanguage) {
    // Opens an Import dialog in the given language and returns its visible button texts, sorted.
    auto buttons_in = [&](int language) {
        host.SetLanguage(language);
        QStringList texts;
        QTimer::singleShot(50, [&] {
            QFileDialog* dialog = OpenFileDialog();
            ASSERT_NE(dialog, nullptr);
            for (auto* button : dialog->findChildren<QPushButton*>()) {
                // Without its mnemonic: Qt sets "&Open" or "Open" depending on what ran before.
                if (button->isVisible()) texts.append(button->text().remove(QLatin1Char('&')));
            }
            dialog->reject();
        });
        std::string path;
        EXPECT_FALSE(host.RunFileDialog(panel, FileDialogRequest{false, "Import", "Macro (*.xml)", ""}, path));
        texts.sort();
        return texts;
    };
    const QStringList english = buttons_in(1033);
    EXPECT_EQ(english, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open")}));
    // These codes must give translated buttons, and the same number of them.
    for (int language : {1031, 1041, 2070, 2052}) {
        SCOPED_TRACE(language);
        const QStringList translated = buttons_in(language);
        EXPECT_EQ(translated.size(), english.size());
        EXPECT_FALSE(translated.contains(QStringLiteral("Open"))) << translated.join(", ").toStdString();
        EXPECT_FALSE(translated.contains(QStringLiteral("Cancel"))) << translated.join(", ").toStdString();
    }
    // A code without a catalogue falls back to English, and going back to 1033 must undo any
    // earlier translation.
    EXPECT_EQ(buttons_in(1066), english);
    EXPECT_EQ(buttons_in(1033), english);
}

// The host and panel are local here, so the quit acts on this host alone. Quit comes while a file
// dialog runs inside a modal run: the dialog must close and report no choice, and the modal run
// must end with 0.
TEST(ViewHostTest, QuitClosesAnOpenFileDialog) {
    App();
    ViewOptions options;
    options.quit_exits_process = false;
    QtHost host(options);
    Panel panel;
    panel.Create(nullptr, "MWindow", 0, {0, 0, 900, 560}, "Main");
    bool chosen = true;
    QTimer::singleShot(20, [&] {
        std::string path;
        QTimer::singleShot(50, [&] { host.Quit(0); });
        chosen = host.RunFileDialog(panel, FileDialogRequest{false, "Import", "Macro (*.xml)", ""}, path);
    });
    EXPECT_EQ(panel.ShowModal(), 0);
    EXPECT_FALSE(chosen);
    EXPECT_EQ(OpenFileDialog(), nullptr);
}

// The exit_after_ms timer ends the modal run with 0 after the screenshot is written to
// screenshot_path.
TEST(ViewHostTest, ExitAfterEndsTheModalRunAndTakesTheScreenshot) {
    App();
    const fs::path path = fs::temp_directory_path() / ("corvatt_view_exit_" + std::to_string(getpid()) + ".png");
    fs::remove(path);
    ViewOptions options;
    options.quit_exits_process = false;
    options.screenshot_path = path.string();
    options.exit_after_ms = 150;
    QtHost host(options);
    Panel panel;
    panel.Create(nullptr, "MWindow", 0, {0, 0, 900, 560}, "Main");
    EXPECT_EQ(panel.ShowModal(), 0);
    EXPECT_TRUE(host.ScreenshotTaken());
    EXPECT_TRUE(fs::exists(path));
    fs::remove(path);
    host.Quit(0);
    EXPECT_EQ(host.QuitCode(), 0);
}

// Nothing else pumps events, so SyncNow makes the host create the panel's widget at once. The key
// events go straight to the native window.
TEST(ViewHostTest, HandsEachWindowKeyOverOnceWithItsNativeCodes) {
    App();
    struct Key {
        bool pressed;
        unsigned scan_code;
        unsigned keysym;
    };
    std::vector<Key> keys;
    ViewOptions options;
    options.on_key = [&](bool pressed, unsigned scan_code, unsigned keysym) {
        keys.push_back({pressed, scan_code, keysym});
    };
    QtHost host(options);
    Panel panel;
    panel.Create(nullptr, "MWindow", WS_VISIBLE, {0, 0, 900, 560}, "Main");
    host.SyncNow();
    auto* widget = static_cast<QWidget*>(host.WidgetOf(panel));
    ASSERT_NE(widget, nullptr);
    QWindow* window = widget->windowHandle();
    ASSERT_NE(window, nullptr);
    // Keypad 7 with Num Lock off (X key code 79, KP_Home), held long enough to repeat once.
    auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Home, Qt::KeypadModifier, 79, 0xFF95, 0, QString(), repeat);
        QCoreApplication::sendEvent(window, &event);
    };
    // The auto-repeat release in between is not handed over. So press, repeat press, release give
    // three reports, and each reaches the callback only once.
    send(QEvent::KeyPress, false);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, false);
    ASSERT_EQ(keys.size(), 3u) << "the widgets that pass the key on do not hand it over again";
    EXPECT_TRUE(keys[0].pressed && keys[1].pressed && !keys[2].pressed);
    EXPECT_EQ(keys[2].scan_code, 79u);
    EXPECT_EQ(keys[2].keysym, 0xFF95u);
    panel.DestroyWindow();
}

TEST(ViewOptionsTest, ParsesScreenshotAndExitAfter) {
    // --screenshot takes the next argument, and --exit-after is read from the = form. --simulate
    // leaves both fields alone.
    char a0[] = "corvatt", a1[] = "--simulate", a2[] = "--screenshot", a3[] = "/tmp/s.png", a4[] = "--exit-after=4000";
    char* argv[] = {a0, a1, a2, a3, a4};
    const ViewOptions options = ParseViewOptions(5, argv);
    EXPECT_EQ(options.screenshot_path, "/tmp/s.png");
    EXPECT_EQ(options.exit_after_ms, 4000);
    // A value that is not a number leaves exit_after_ms at -1.
    char b2[] = "--exit-after", b3[] = "soon";
    char* bad[] = {a0, b2, b3};
    EXPECT_EQ(ParseViewOptions(3, bad).exit_after_ms, -1);
}

}  // namespace
}  // namespace corvatt::view
