// corvatt-screenshots: starts the program on the virtual devices, walks through its main
// views and saves a PNG of each into the folder given as the first argument.
#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DeviceMainDlg.h"
#include "app/Startup.h"
#include "common/ui/CDeviceList.h"
#include "common/ui/CRecordList.h"
#include "common/ui/DPIControl.h"
#include "common/ui/MButton.h"
#include "common/ui/MButton3.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MTabCtrl.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "common/ui/MouseKeyCtrl.h"
#include "device/HidapiBackend.h"
#include "lang/Language.h"
#include "macro/MacroPage.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "platform/IniRegistry.h"
#include "platform/KeyTranslation.h"
#include "platform/MemoryAutostart.h"
#include "platform/MemoryHttpClient.h"
#include "platform/MemorySingleInstance.h"
#include "platform/PosixLauncher.h"
#include "platform/UserLanguage.h"
#include "sim/VirtualHidBackend.h"
#include "update/UpdateContext.h"
#include "update/UpdateProcessDlg.h"
#include "update/UpdateTipDlg.h"
#include "view/QtHost.h"

namespace {

// One entry of the scripted walk: the timer loop at the end of main polls ready until it holds,
// waits until settle_ms have passed since the previous step's action, then runs action exactly
// once.
struct Step {
    int settle_ms;                // after the step before, and once ready
    std::function<bool()> ready;  // none: ready at once
    std::function<void()> action;
};

// Returns the first window the manager finds under class "MWindow" and title "Corvatt", or null if
// there is none or it is not an MDialog; each helper below calls it again instead of keeping the
// pointer, so a window that appears later is still found.
corvatt::dui::MDialog* MainWindow() {
    auto windows = corvatt::dui::Manager::Instance().FindWindows("MWindow", "Corvatt");
    return windows.empty() ? nullptr : dynamic_cast<corvatt::dui::MDialog*>(windows.front());
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 is kept for setup problems (usage, temporary folder, device list); 1 means the
    // run went through with failures.
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: corvatt-screenshots OUTPUT_FOLDER [--simulate=LIST] [--prefix=NAME] [--updates]\n"
                     "       [--fit-check] [--expect-language=ID]\n");
        return 2;
    }
    const std::string out = argv[1];
    // Two simulated models unless --simulate replaces the list; the comma count of this string
    // later decides whether the second-model steps are added.
    std::string simulate = "v1-wired,v2-wired";
    std::string prefix;
    // --fit-check: every text shown on the way must fit its control (or be elided with its whole
    // text as tool tip); --expect-language: the first start must pick this language.
    bool fit_check = false;
    int expect_language = 0;
    bool updates = false;  // only the update pictures, with a web that offers newer versions
    // Flags are matched by prefix and read from argv[2] on; unknown arguments are ignored. For
    // example "--simulate=v1-wired" gives substr(11) = "v1-wired", 11 being the length of
    // "--simulate=".
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--simulate=", 0) == 0) simulate = arg.substr(11);
        if (arg.rfind("--prefix=", 0) == 0) prefix = arg.substr(9);
        if (arg == "--fit-check") fit_check = true;
        // atoi skips the 18 characters of "--expect-language="; a value that does not parse gives
        // 0, which turns the language check off.
        if (arg.rfind("--expect-language=", 0) == 0) expect_language = std::atoi(arg.c_str() + 18);
        if (arg == "--updates") updates = true;
    }
    // The output folder is created up front, together with any missing parents, so each save only
    // has to write its PNG.
    std::filesystem::create_directories(out);

    // Fresh user folders, so that every picture shows a first start.
    std::string home_template = (std::filesystem::temp_directory_path() / "corvatt-screenshots-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so home_template then holds the real folder
    // name that is used below and removed at the end.
    if (mkdtemp(home_template.data()) == nullptr) {
        std::fprintf(stderr, "corvatt-screenshots: no temporary folder\n");
        return 2;
    }
    const std::filesystem::path home = home_template;
    corvatt::Environment env = corvatt::Environment::FromProcess();
    // Both XDG folders point into the temporary home, so the Folders, registry and language
    // lookups built from env below see an empty user profile.
    env.Set("XDG_DATA_HOME", (home / "data").string());
    env.Set("XDG_CONFIG_HOME", (home / "config").string());

    // Folders keeps env's redirected paths; env must outlive services, because make_registry
    // captures it by reference.
    corvatt::Folders folders(env, corvatt::ExecutablePath());
    corvatt::PosixLauncher launcher;
    corvatt::MemoryInstanceBus bus;
    // Create returns null for a list it cannot parse, and the run stops there with exit code 2.
    auto simulated = corvatt::VirtualHidBackend::Create(simulate);
    if (!simulated) {
        std::fprintf(stderr, "corvatt-screenshots: bad device list %s\n", simulate.c_str());
        return 2;
    }

    corvatt::ProgramServices services;
    services.folders = &folders;
    services.launcher = &launcher;
    services.user_ui_language = corvatt::UserUiLanguage(env);
    // Only the simulated backend is offered, so the device list shows just the virtual devices.
    services.backends = {simulated};
    services.make_registry = [&env](const std::string& app_name) -> std::unique_ptr<corvatt::Registry> {
        return std::make_unique<corvatt::IniRegistry>(corvatt::IniRegistry::DefaultPath(env, app_name));
    };
    // The session's real autostart entry stays untouched.
    services.make_autostart = [](const std::string&) -> std::unique_ptr<corvatt::Autostart> {
        return std::make_unique<corvatt::MemoryAutostart>();
    };
    services.executable_path = corvatt::ExecutablePath();
    // Every instance made during the run shares the one in-memory bus, so the single-instance
    // check never touches the session's real one.
    services.make_instance = [&bus](const std::string&) -> std::unique_ptr<corvatt::SingleInstance> {
        return std::make_unique<corvatt::MemorySingleInstance>(bus);
    };

    // The shipped update address, answering with a newer program and firmware.
    corvatt::MemoryHttpClient web;
    // The canned answers are always stored, but the program only gets this client when --updates
    // is given.
    web.Put("https://update.corvatt.example.org/version", "1.0.2");
    web.Put("https://update.corvatt.example.org/firmware/corvatt_v1//mouse/version", "103");
    if (updates) services.http = &web;

    // The application object must exist before any widget or timer is made; the host and the steps
    // below depend on it.
    QApplication application(argc, argv);
    corvatt::view::QtHost host;
    services.host = &host;

    // Every save error, FIT overflow, language mismatch and readiness timeout adds to failures,
    // which decides the exit code.
    int failures = 0;
    std::set<std::string> overflows;
    // Only runs with --fit-check. It asks the host for the current overflow lines, before the
    // picture is saved.
    auto check_fit = [&](const std::string& name) {
        if (!fit_check) return;
        for (const std::string& line : host.TextOverflows(true)) {
            // The set is shared across all shots, so a line already reported at an earlier shot is
            // neither printed nor counted again.
            if (!overflows.insert(line).second) continue;
            // An "elided:" line goes to stdout as a note and is not counted; any other line goes
            // to stderr as FIT and counts as a failure.
            const bool elided = line.rfind("elided:", 0) == 0;
            std::fprintf(elided ? stdout : stderr, "%s %s: %s\n", elided ? "note" : "FIT", name.c_str(), line.c_str());
            if (!elided) ++failures;
        }
    };
    // Saves the host's current screenshot as OUTPUT/PREFIXname.png and prints the path on success;
    // "device-list" with prefix "de-" becomes "de-device-list.png".
    auto shot = [&](const std::string& name) {
        check_fit(name);
        const std::string path = out + "/" + prefix + name + ".png";
        if (host.SaveScreenshot(path)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
        }
    };
    // Saves only the first window found with class and title both equal to class_name; if none is
    // found, the save counts as a failure.
    auto shot_window = [&](const std::string& name, const char* class_name) {
        check_fit(name);
        const auto windows = corvatt::dui::Manager::Instance().FindWindows(class_name, class_name);
        const std::string path = out + "/" + prefix + name + ".png";
        if (!windows.empty() && host.SaveScreenshot(path, windows.front())) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
        }
    };
    // A pop-up window drawn over the main window where it stands on the screen.
    auto shot_over_main = [&](const std::string& name, const char* class_name) {
        // Unlike shot_window, this one composes the pop-up and the main window into one picture
        // from their frame positions on the screen.
        const auto windows = corvatt::dui::Manager::Instance().FindWindows(class_name, class_name);
        auto* main = MainWindow();
        auto* main_widget = main ? static_cast<QWidget*>(host.WidgetOf(*main)) : nullptr;
        auto* popup = windows.empty() ? nullptr : static_cast<QWidget*>(host.WidgetOf(*windows.front()));
        const std::string path = out + "/" + prefix + name + ".png";
        if (main_widget == nullptr || popup == nullptr) {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
            return;
        }
        // Both windows where they stand on the screen, on a plain desktop.
        const QRect main_rect = main_widget->frameGeometry();
        const QRect popup_rect = popup->frameGeometry();
        // The picture covers the union of both frames. With the main window at (100,100) sized
        // 800x600 and the pop-up at (300,200) sized 400x500, the area is (100,100) sized 800x600,
        // and the pop-up is drawn at offset (200,100).
        const QRect area = main_rect.united(popup_rect);
        QPixmap picture(area.size());
        // Parts of the union that neither window covers keep this dark fill.
        picture.fill(QColor(0x10, 0x14, 0x18));
        {
            // The painter lives in its own block, so painting has ended before the pixmap is
            // saved; the pop-up is drawn second, so it lies on top.
            QPainter painter(&picture);
            painter.drawPixmap(main_rect.topLeft() - area.topLeft(), main_widget->grab());
            painter.drawPixmap(popup_rect.topLeft() - area.topLeft(), popup->grab());
        }
        if (picture.save(QString::fromStdString(path), "PNG")) {
            std::printf("%s\n", path.c_str());
        } else {
            ++failures;
        }
    };
    // Opens the n-th online model of the device list (0 = the first).
    auto open_online = [](int n) {
        auto* window = MainWindow();
        if (!window) return;
        auto* list = window->GetControl<corvatt::dui::CDeviceList>(57);
        const auto rows = list->GetRows();
        // n counts down only on online rows, so n = 1 skips the first online row and activates the
        // second, whatever offline rows lie between them.
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            if (rows[i].IsOnline() && n-- == 0) {
                list->ActivateRow(i);
                return;
            }
        }
    };
    // The opened model's key ("corvatt_v1"), for the file names.
    auto model_key = [] {
        // Falls back to "unknown" when no DeviceMainDlg is open, so the file names still get a
        // key.
        auto* window = dynamic_cast<corvatt::DeviceMainDlg*>(MainWindow());
        return window ? window->Session().Description().model_key : std::string("unknown");
    };
    // Goes through UserSelect, the user's way of picking a tab, rather than setting the index
    // directly.
    auto select_tab = [](int index) {
        if (auto* window = MainWindow()) window->GetControl<corvatt::dui::MTabCtrl>(48)->UserSelect(index);
    };

    // Picks the lighting mode from the mode list, as the user does.
    auto choose_light_mode = [](int mode) {
        auto* window = MainWindow();
        if (!window) return;
        auto* list = window->GetControl<corvatt::dui::MComboBox>(197);
        // Chooses every entry whose item data equals mode, so mode is matched by data, not by
        // position in the list.
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            if (list->GetItemData(i) == mode) list->ChooseItem(i);
        }
    };

    // The same lookup as MainWindow, narrowed to the device dialog, which the macro, page and
    // session helpers need.
    auto main_window = [] { return dynamic_cast<corvatt::DeviceMainDlg*>(MainWindow()); };
    using corvatt::MacroPage;
    namespace dui = corvatt::dui;
    // Clicks the button control with that id on the device dialog; it does nothing while no such
    // dialog is open.
    auto click = [&](int id) {
        if (auto* window = main_window()) window->GetControl<dui::MButton>(id)->Click();
    };
    // A key as the key capture hands it to the macro page.
    auto record_key = [&](uint32_t code, const char* name, bool pressed) {
        auto* window = main_window();
        if (!window) return;
        // The key goes to every MacroPage among the pages. While that page is recording, it is
        // taken as a recorded key; otherwise it is taken as a key for the editor, which the key
        // dialog step relies on.
        for (const auto& page : window->Pages()) {
            auto* macros = dynamic_cast<MacroPage*>(page.get());
            if (!macros) continue;
            corvatt::CapturedKey key;
            key.kind = corvatt::CapturedKey::kKindKeyboard;
            key.direction = pressed ? corvatt::CapturedKey::kPressed : corvatt::CapturedKey::kReleased;
            key.code = code;
            key.name = name;
            macros->OnCapturedKey(macros->IsRecording() ? corvatt::kCaptureRecording : corvatt::kCaptureEditorKey, key);
        }
    };
    // Grabs the screen area under the main window rather than the widget, so separate windows over
    // it, such as a menu, are in the picture.
    auto shot_screen = [&](const std::string& name) {
        auto* window = main_window();
        auto* widget = window ? static_cast<QWidget*>(host.WidgetOf(*window)) : nullptr;
        const std::string path = out + "/" + prefix + name + ".png";
        if (widget && QGuiApplication::primaryScreen()
                          ->grabWindow(0, widget->x(), widget->y(), widget->width(), widget->height())
                          .save(QString::fromStdString(path), "PNG")) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
        }
    };
    // Qt's file dialog, once it is up.
    auto file_dialog = [] {
        // Only a visible QFileDialog counts, so a dialog that has been rejected and is hidden
        // reads as gone.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog != nullptr && dialog->isVisible()) return dialog;
        }
        return static_cast<QFileDialog*>(nullptr);
    };
    // Uses Qt's own grab, since the file dialog is a plain Qt widget.
    auto shot_file_dialog = [&](const std::string& name) {
        const std::string path = out + "/" + prefix + name + ".png";
        QFileDialog* dialog = file_dialog();
        if (dialog != nullptr && dialog->grab().save(QString::fromStdString(path), "PNG")) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
        }
    };
    // The macro event list widget, for mouse events as a hand gives them.
    auto event_list_widget = [&]() -> QWidget* {
        auto* window = main_window();
        // Goes from the list control's serial to its Qt widget through the host, so that real Qt
        // mouse and key events can be sent to it.
        auto* list = window ? window->GetControl<dui::CRecordList>(MacroPage::kEventList) : nullptr;
        return list ? static_cast<QWidget*>(host.WidgetOfControl(list->Serial())) : nullptr;
    };
    // Every event lands at x = 80 in the list's own coordinates, with the global position mapped
    // from it; the button that causes the event is always the left one, and held gives the buttons
    // that stay down.
    auto send_mouse = [&](QEvent::Type type, int y, Qt::MouseButtons held) {
        QWidget* widget = event_list_widget();
        if (widget == nullptr) return;
        const QPoint at(80, y);
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    // A click on a button page control (the list: its row).
    auto button_page_click = [&](int id, int row) {
        auto* window = main_window();
        if (!window) return;
        // Controls with this id that are MouseKeyCtrl lists get the row activated; any other id is
        // sent as a click message to the dialog, and row is ignored.
        if (auto* list = window->GetControl<corvatt::dui::MouseKeyCtrl>(id)) {
            list->ActivateItem(row);
        } else {
            window->OnMessage(id, corvatt::dui::kEventClick, 0);
        }
    };
    // Reads 0 while no device dialog exists, so the first step waits until the window is up and a
    // device is online.
    auto online_count = [&] {
        auto* window = main_window();
        return window ? window->GetControl<corvatt::dui::CDeviceList>(57)->GetOnlineDevCount() : 0;
    };
    // The worker has read the opened model and has nothing left to do.
    auto settled = [&](const std::string& key) {
        // Ready only when the dialog shows the expected model, its worker queue is empty and a
        // nonzero sensor code has been read.
        auto* window = main_window();
        return window && window->Session().Description().model_key == key && window->Session().Queue().Empty() &&
               window->Session().State().Info().sensor.sensor_code != 0;
    };
    // Devices in the list are counted from its commas: "v1-wired,v2-wired" gives 2, and a list
    // without commas gives 1.
    const std::size_t devices = std::count(simulate.begin(), simulate.end(), ',') + 1;
    std::string first_key;
    std::string second_key;

    std::vector<Step> steps = {
        {800, [&] { return online_count() >= 1; },
         [&] {
             // The language is read after the first device is online, so the check sees the choice
             // made at this first start.
             const int language = corvatt::Language::Instance().CurrentLanguage();
             if (expect_language != 0 && language != expect_language) {
                 std::fprintf(stderr, "corvatt-screenshots: the first start chose language %d, expected %d\n", language,
                              expect_language);
                 ++failures;
             }
             shot("device-list");
         }},
        {0, nullptr, [&] { open_online(0); }},
        {300, [&] { return settled(first_key = model_key()); }, [&] { select_tab(1); }},
        {500, nullptr, [&] { shot("opened-device"); }},
        // The profile list, as a click on the profile button opens it. Its modal loop runs the
        // following steps.
        {0, nullptr,
         [] {
             // The click is deferred through the event loop because it opens a modal dialog; run
             // directly, it would block inside this action, and the step bookkeeping after the
             // action would wait until the dialog closed.
             QTimer::singleShot(0, [] {
                 if (auto* window = MainWindow()) window->OnMessage(45, corvatt::dui::kEventClick, 0);
             });
         }},
        {400, [] { return !corvatt::dui::Manager::Instance().FindWindows("ProfileDlg", "ProfileDlg").empty(); },
         [&] { shot_over_main("profile-list", "ProfileDlg"); }},
        {0, nullptr,
         [] {
             // Closing goes through a posted WM_CLOSE, and the following step waits until no
             // ProfileDlg is left before it goes on.
             for (auto* dialog : corvatt::dui::Manager::Instance().FindWindows("ProfileDlg", "ProfileDlg")) {
                 dialog->PostMessage(corvatt::dui::WM_CLOSE, 0, 0);
             }
         }},
        {200, [] { return corvatt::dui::Manager::Instance().FindWindows("ProfileDlg", "ProfileDlg").empty(); }, [] {}},
        // The button page: the right button picked, its function chooser open, then each panel.
        {0, nullptr, [&] { button_page_click(68, 1); }},
        {500, nullptr, [&] { shot("button-page"); }},
        {0, nullptr,
         [&] {
             // Opens the keyboard panel, checks button 94, then hands every page a captured "A" as
             // a button key; the brace fields follow CapturedKey's declaration order.
             button_page_click(85, 0);
             if (auto* window = main_window()) {
                 window->GetControl<corvatt::dui::MButton3>(94)->SetCheck(true);
                 for (const auto& page : window->Pages()) {
                     page->OnCapturedKey(corvatt::kCaptureButtonKey,
                                         {corvatt::CapturedKey::kKindKeyboard, 0, 0x41, "A"});
                 }
             }
         }},
        {500, nullptr, [&] { shot("button-keyboard-panel"); }},
        {0, nullptr, [&] { button_page_click(87, 0); }},
        {500, nullptr, [&] { shot("button-value-panel"); }},
        {0, nullptr, [&] { button_page_click(107, 0); }},
        {0, nullptr, [&] { select_tab(2); }},
        {500, nullptr, [&] { shot("dpi-page-" + model_key()); }},
        // The colour dialog of the first stage, as a click on its colour opens it. Its modal
        // loop runs the following steps.
        {0, nullptr,
         [] {
             // Deferred like the profile click, since the colour dialog runs its own modal loop.
             QTimer::singleShot(0, [] {
                 if (auto* window = MainWindow()) window->GetControl<corvatt::dui::DPIControl>(116)->ClickColor(0);
             });
         }},
        {400, [] { return !corvatt::dui::Manager::Instance().FindWindows("PaletteDlg", "PaletteDlg").empty(); },
         [&] { shot_window("colour-dialog", "PaletteDlg"); }},
        {0, nullptr,
         [] {
             // The next step waits until no PaletteDlg is left before it switches to the macro
             // tab.
             for (auto* dialog : corvatt::dui::Manager::Instance().FindWindows("PaletteDlg", "PaletteDlg")) {
                 dialog->PostMessage(corvatt::dui::WM_CLOSE, 0, 0);
             }
         }},
        {200, [] { return corvatt::dui::Manager::Instance().FindWindows("PaletteDlg", "PaletteDlg").empty(); },
         [&] { select_tab(3); }},
        {500, nullptr, [&] { shot("macro-page-empty"); }},
        {0, nullptr, [&] { click(MacroPage::kNewMacro); }},
        {200, nullptr, [&] { click(MacroPage::kRecord); }},
        {150, nullptr, [&] { record_key(0xA2, "Ctrl", true); }},
        {180, nullptr, [&] { record_key(0x43, "C", true); }},
        {90, nullptr, [&] { record_key(0x43, "C", false); }},
        {120, nullptr, [&] { record_key(0xA2, "Ctrl", false); }},
        {400, nullptr, [&] { shot("macro-page-recording"); }},
        {0, nullptr, [&] { click(MacroPage::kRecord); }},
        {400, nullptr, [&] { shot("macro-page-recorded"); }},
        {0, nullptr,
         [&] {
             if (auto* window = main_window())
                 window->GetControl<dui::CRecordList>(MacroPage::kEventList)->ActivateItem(1);
         }},
        {400, nullptr, [&] { shot("macro-editor"); }},
        {0, nullptr, [&] { click(MacroPage::kInsert); }},
        // The menu is a window of its own: the screen around the main window is taken.
        {500, nullptr, [&] { shot_screen("macro-insert-menu"); }},
        {0, nullptr, [&] { host.CloseOpenPopups(); }},
        // The key dialog; its modal loop runs the following steps.
        {200, nullptr,
         [&] {
             // The insert-menu message with the key choice opens the key dialog; the next step
             // waits until that dialog exists.
             if (auto* window = main_window()) window->PostMessage(MacroPage::kMsgInsertMenu, MacroPage::kInsertKey);
         }},
        {400, [] { return !corvatt::dui::Manager::Instance().FindWindows("RecordEditDlg", "RecordEditDlg").empty(); },
         [&] { record_key(0xA1, "RShift", true); }},
        {300, nullptr, [&] { shot_window("macro-key-dialog", "RecordEditDlg"); }},
        {0, nullptr,
         [] {
             for (auto* dialog : corvatt::dui::Manager::Instance().FindWindows("RecordEditDlg", "RecordEditDlg")) {
                 dialog->PostMessage(corvatt::dui::WM_CLOSE, 0, 0);
             }
         }},
        // The first event dragged below the fourth, held before it is let go.
        {200, [] { return corvatt::dui::Manager::Instance().FindWindows("RecordEditDlg", "RecordEditDlg").empty(); },
         [&] {
             // Press at y 14, then moves in steps of 10 from 24 to 114 (4*28+2): ten moves, all
             // with the left button held, so the drag is still open for the next step's shot.
             send_mouse(QEvent::MouseButtonPress, 14, Qt::LeftButton);
             for (int y = 24; y <= 4 * 28 + 2; y += 10) send_mouse(QEvent::MouseMove, y, Qt::LeftButton);
         }},
        {300, nullptr, [&] { shot("macro-drag"); }},
        {0, nullptr,
         [&] {
             // The Escape reaches the list while the button is still held, and only then is the
             // release sent at the row the drag reached.
             if (QWidget* widget = event_list_widget()) {
                 QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                 QApplication::sendEvent(widget, &escape);
             }
             send_mouse(QEvent::MouseButtonRelease, 4 * 28 + 2, Qt::NoButton);
         }},
        // The save dialog of the macro menu's "Export"; its modal loop runs the following steps.
        {200, nullptr,
         [&] {
             // Posted, so the modal save dialog of the export starts from the event loop, not
             // inside this action.
             if (auto* window = main_window()) window->PostMessage(MacroPage::kMsgMacroMenu, MacroPage::kMacroExport);
         }},
        {800, [&] { return file_dialog() != nullptr; }, [&] { shot_file_dialog("macro-export-dialog"); }},
        {0, nullptr,
         [&] {
             // Rejecting hides the dialog, and the next step waits until file_dialog finds none
             // before it changes tab.
             if (QFileDialog* dialog = file_dialog()) dialog->reject();
         }},
        {200, [&] { return file_dialog() == nullptr; }, [&] { select_tab(4); }},
        // The lighting page with breathing (seven colour slots), then steady (one colour).
        {300, nullptr, [&] { choose_light_mode(2); }},
        {500, nullptr, [&] { shot("lighting-page-mode2"); }},
        {0, nullptr, [&] { choose_light_mode(3); }},
        {500, nullptr, [&] { shot("lighting-page-mode3"); }},
        {0, nullptr, [&] { select_tab(5); }},
        {500, nullptr, [&] { shot("information-page"); }},
        {0, nullptr,
         [&] {
             if (auto* window = main_window()) window->OnMessage(40, corvatt::dui::kEventClick, 0);
         }},
        {500, nullptr, [&] { shot("settings-page"); }},
        {0, nullptr,
         [&] {
             if (auto* window = main_window()) window->OnMessage(273, corvatt::dui::kEventClick, 0);
         }},
    };
    // The second-model steps come before the final maximise and close steps.
    if (devices > 1) {
        // The second model: its DPI page once its settings were read.
        const std::vector<Step> second = {
            {300, nullptr, [&] { select_tab(0); }},
            {300, [&] { return online_count() >= 2; }, [&] { open_online(1); }},
            {300,
             [&] {
                 // The key has to differ from the first model's key, so the first model's session,
                 // still shown, cannot count as ready; the new key is kept for the file name.
                 const std::string key = model_key();
                 return key != first_key && settled(second_key = key);
             },
             [&] { select_tab(2); }},
            {600, nullptr, [&] { shot("dpi-page-" + second_key); }},
        };
        // Appended before the final steps, so the second DPI shot is taken before the window is
        // maximised and closed.
        steps.insert(steps.end(), second.begin(), second.end());
    }
    // Maximised: the layout scales with the window's height and keeps to its right edge.
    const std::vector<Step> last = {
        {0, nullptr,
         [&] {
             // Clicks control 41 on the device dialog; the 700 ms wait of the next step gives the
             // layout time before the shot.
             if (auto* window = main_window()) window->OnMessage(41, corvatt::dui::kEventClick, 0);
         }},
        {700, nullptr, [&] { shot("maximised"); }},
        {0, nullptr,
         [&] {
             // Ending the dialog's modal loop is what lets RunProgram return and the cleanup below
             // run.
             if (auto* window = main_window()) window->EndModal(1);
         }},
    };
    // The final steps are only part of the ordinary walk: with --updates the whole list is
    // replaced below.
    steps.insert(steps.end(), last.begin(), last.end());

    // The update pictures. Both questions come at start: the firmware check ends the first
    // refresh and the program's check follows it; each box is told by its caption.
    auto box = [](int caption) -> corvatt::dui::MWindow* {
        // Message boxes are told apart only by title, compared with the text of the given caption
        // in the current language.
        for (auto* window : corvatt::dui::Manager::Instance().FindWindows("MWindow", "MessageBox")) {
            if (window->GetDisplayTitle() == corvatt::GetLanguageText(caption)) return window;
        }
        return nullptr;
    };
    // Like shot, but for the given window; a null window counts as a failure, which is the case
    // when a box was not found.
    auto shot_of = [&](const std::string& name, corvatt::dui::MWindow* window) {
        const std::string path = out + "/" + prefix + name + ".png";
        if (window && host.SaveScreenshot(path, window)) {
            std::printf("%s\n", path.c_str());
        } else {
            std::fprintf(stderr, "corvatt-screenshots: could not save %s\n", path.c_str());
            ++failures;
        }
    };
    // Posts the close, so it takes effect through the window's own loop; a null window is ignored.
    auto close = [](corvatt::dui::MWindow* window) {
        if (window) window->PostMessage(corvatt::dui::WM_CLOSE, 0, 0);
    };
    // The progress dialogs as the downloads show them half-way.
    std::unique_ptr<corvatt::UpdateProcessDlg> download;
    // Both dialogs are owned here, so they stay alive between the steps that create, shoot and
    // destroy them.
    std::unique_ptr<corvatt::UpdateTipDlg> upgrade;
    using corvatt::GetLanguageText;
    if (updates) {
        // With --updates the steps collected above are dropped entirely, and only this sequence
        // runs.
        steps = {
            {800, [&] { return box(corvatt::kTextSoftwareUpdate) != nullptr; },
             [&] { shot_of("update-question", box(corvatt::kTextSoftwareUpdate)); }},
            {0, nullptr, [&] { close(box(corvatt::kTextSoftwareUpdate)); }},
            {300, [&] { return box(corvatt::kTextFirmware) != nullptr; },
             [&] { shot_of("firmware-question", box(corvatt::kTextFirmware)); }},
            {0, nullptr, [&] { close(box(corvatt::kTextFirmware)); }},
            {300, nullptr,
             [&] {
                 // The download dialog is made directly and set to 64 percent, without a real
                 // download.
                 download = std::make_unique<corvatt::UpdateProcessDlg>(GetLanguageText(corvatt::kTextDownloading));
                 download->CreateOver(main_window(), GetLanguageText(corvatt::kTextSoftwareUpdate));
                 download->SetDownloadProgress(64);
                 download->ShowWindow(corvatt::dui::SW_SHOW);
             }},
            {500, nullptr,
             [&] {
                 shot_of("update-download", download.get());
                 // Destroyed right after its shot, so it is gone before the firmware dialog
                 // appears over the same main window.
                 download->DestroyWindow();
             }},
            {0, nullptr,
             [&] {
                 // Built the same way as the download dialog, at 55 percent with the upgrading
                 // text.
                 upgrade = std::make_unique<corvatt::UpdateTipDlg>(GetLanguageText(corvatt::kTextUpgradeWarning));
                 upgrade->CreateOver(main_window(), GetLanguageText(corvatt::kTextFirmware));
                 upgrade->SetUpgradeProgress(55, GetLanguageText(corvatt::kTextUpgrading));
                 upgrade->ShowWindow(corvatt::dui::SW_SHOW);
             }},
            {500, nullptr,
             [&] {
                 shot_of("firmware-upgrade", upgrade.get());
                 upgrade->DestroyWindow();
             }},
            {0, nullptr,
             [&] {
                 // As in the ordinary walk, ending the main dialog's modal loop ends the run.
                 if (auto* window = main_window()) window->EndModal(1);
             }},
        };
    }

    // Each step waits for its condition and then for its settling time after the step before;
    // a condition that does not come within 15 s ends the run as a failure.
    std::size_t next = 0;
    // Measures from the last action, and is also the clock for the 15 s readiness limit; settle
    // time therefore counts from the previous action, not from the moment ready first holds.
    QElapsedTimer since_last;
    since_last.start();
    // The timer only fires while an event loop runs, and here that happens inside RunProgram and
    // the modal loops it opens.
    QTimer runner;
    QObject::connect(&runner, &QTimer::timeout, [&] {
        // Once every step has run, or a timeout has skipped the rest, later ticks do nothing.
        if (next >= steps.size()) return;
        const Step& step = steps[next];
        // A step without a ready test counts as ready at once.
        if (step.ready && !step.ready()) {
            if (since_last.elapsed() > 15000) {
                std::fprintf(stderr, "corvatt-screenshots: step %zu did not become ready\n", next);
                ++failures;
                // Skips every remaining step and ends the main dialog, so the run stops instead of
                // waiting for ever.
                next = steps.size();
                if (auto* window = main_window()) window->EndModal(1);
            }
            return;
        }
        if (since_last.elapsed() < step.settle_ms) return;
        // next moves on before the action runs, so a tick delivered inside a nested loop that the
        // action may start goes on with the following step rather than running this one again.
        ++next;
        step.action();
        // The clock restarts only after the action has returned, so the next step's settle time
        // counts from the end of this one.
        since_last.restart();
    });
    // Polls every 50 ms, so settle and timeout times are only kept to within about one tick.
    runner.start(50);

    // The program gets an empty command line, so this tool's own arguments never reach it.
    corvatt::CommandLine command_line = corvatt::CommandLine::Parse({});
    corvatt::RunProgram(command_line, services);
    // The temporary home is removed only after the program has returned.
    std::filesystem::remove_all(home);
    // 0 only if no step failed; any counted failure gives 1.
    return failures == 0 ? 0 : 1;
}
