/*
 * Mirrors the dui model into Qt widgets: Sync walks the manager's windows and controls, creates a
 * WindowWidget or ControlWidget for each new serial, refreshes dirty ones, and drops widgets whose
 * window has gone. The model reaches Qt through QtHost's methods for timers, modal runs, the tray
 * icon, menus, the file dialog and the toolkit language. Calls that can come from another thread
 * are queued onto Impl with invokeMethod, and Wake collapses many requests into one queued Sync.
 * Modal runs nest QEventLoops recorded in modals, which EndModal and EndAllModals unwind.
 * Command-line options can also take a screenshot and end the run after a delay.
 */
#include "view/QtHost.h"

#include "view/Accessible.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "common/ui/MDialog.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"
#include "view/Accessible.h"
#include "view/ComboPopup.h"
#include "view/ControlWidget.h"
#include "view/Theme.h"
#include "view/WidgetRegistry.h"
#include "view/WindowWidget.h"

namespace corvatt::view {

using dui::Manager;

namespace {
// How often, in milliseconds, the desktop is checked again for a tray when none was there.
constexpr int kTrayWatchMs = 2000;

// The suffix of a filter's single pattern, "xml" for "Macro (*.xml)"; empty when it has none.
QString DefaultSuffix(const std::string& filter) {
    // The last "(*." wins and the suffix ends at the next ")". Example: "Macro (*.xml)" gives
    // "xml"; "Images (*.png *.jpg)" gives "png *.jpg", which the check below rejects.
    const size_t open = filter.rfind("(*.");
    const size_t close = filter.find(')', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos) return {};
    const std::string suffix = filter.substr(open + 3, close - open - 3);
    // Wildcards, separators or spaces mean more than one pattern, so there is no single suffix to
    // add.
    if (suffix.empty() || suffix.find_first_of("*?; ") != std::string::npos) return {};
    return theme::ToQt(suffix);
}
}  // namespace

ViewOptions ParseViewOptions(int argc, char** argv) {
    ViewOptions options;
    // Text that is not a number, negative or too large gives the fallback; -1 leaves the exit
    // timer off, since the constructor needs a value of 0 or more.
    auto number = [](const char* text, int fallback) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        return (end != text && value >= 0 && value < 0x7FFFFFFF) ? static_cast<int>(value) : fallback;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Each option takes "--name value" or "--name=value"; 13 is the length of both
        // "--screenshot=" and "--exit-after=". Unrecognised arguments are ignored.
        if (arg == "--screenshot" && i + 1 < argc) {
            options.screenshot_path = argv[++i];
        } else if (arg.rfind("--screenshot=", 0) == 0) {
            options.screenshot_path = std::string(arg.substr(13));
        } else if (arg == "--exit-after" && i + 1 < argc) {
            options.exit_after_ms = number(argv[++i], -1);
        } else if (arg.rfind("--exit-after=", 0) == 0) {
            options.exit_after_ms = number(argv[i] + 13, -1);
        }
    }
    return options;
}

class QtHost::Impl : public QObject {
public:
    // Per window: the owned window widget, its control widgets by control serial (a QPointer reads
    // null once Qt deletes the widget), and the tab order last applied.
    struct Entry {
        std::unique_ptr<WindowWidget> widget;
        std::map<uint64_t, QPointer<ControlWidget>> controls;
        std::vector<QWidget*> tab_order;
    };
    // Lives on RunModal's stack; ended and code are set by EndModal, which may happen before the
    // loop starts.
    struct Modal {
        uint64_t serial;
        QEventLoop* loop;
        int code;
        bool ended;
    };

    ViewOptions options;
    // Atomic because Wake may be called from other threads; true while a Sync is queued and not
    // yet begun.
    std::atomic<bool> wake_pending{false};
    std::map<uint64_t, Entry> windows;
    // Keyed by window serial and timer id, so each window has its own ids and DropWindow can clear
    // a window's timers.
    std::map<std::pair<uint64_t, unsigned>, std::unique_ptr<QTimer>> timers;
    std::vector<Modal*> modals;
    std::unique_ptr<QSystemTrayIcon> tray;
    // Looks for a tray that comes after the icon was added.
    std::unique_ptr<QTimer> tray_watch;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QMenu> popup_menu;
    // The file dialog being run, and the folder the next one opens in.
    QPointer<QFileDialog> file_dialog;
    QString file_dialog_folder;
    // Qt's own texts in the program's language, and the language they are for.
    std::unique_ptr<QTranslator> toolkit_texts;
    // The language whose translator is loaded; LoadToolkitTexts does nothing when asked for it
    // again.
    int toolkit_language = 0;
    // The window, id and message that tray clicks are posted with.
    uint64_t tray_window = 0;
    unsigned tray_id = 0;
    unsigned tray_msg = 0;
    bool screenshot_taken = false;
    bool screenshot_scheduled = false;
    bool fallback_started = false;
    int quit_code = -1;

    void Sync();
    void OrderTabs(Entry& entry);
    void DropWindow(uint64_t serial);
    WindowWidget* MainWidget();
    void TakeScreenshot();
    bool Save(const std::string& path, WindowWidget* widget);
    void EndAllModals(int code);
    void LoadToolkitTexts(int language_id);
    // Shows the tray icon once the desktop has a tray; true when it has one.
    bool ShowTrayIfAvailable();
    // Hands each key event to on_key once: as the window receives it, before its widgets.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

bool QtHost::Impl::eventFilter(QObject* watched, QEvent* event) {
    // Installed on the application, so it sees events for every object; isWindowType keeps only
    // the QWindow's copy, so each key reaches on_key once. The base result is returned, so key
    // events are never consumed here.
    const bool pressed = event->type() == QEvent::KeyPress;
    if ((pressed || event->type() == QEvent::KeyRelease) && watched->isWindowType() && options.on_key) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat reaches the program as release and press pairs; only the presses count.
        if (pressed || !key->isAutoRepeat()) options.on_key(pressed, key->nativeScanCode(), key->nativeVirtualKey());
    }
    return QObject::eventFilter(watched, event);
}

void QtHost::Impl::OrderTabs(Entry& entry) {
    std::vector<std::pair<QRect, QWidget*>> stops;
    for (auto& [serial, widget] : entry.controls) {
        // Null, unfocusable and hidden widgets take no part in the tab order.
        if (widget.isNull() || widget->focusPolicy() == Qt::NoFocus || widget->isHidden()) continue;
        stops.emplace_back(widget->geometry(), widget.data());
    }
    // Same row when the tops are within a few pixels of each other.
    std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) {
        // Tops within 8 pixels count as one row ordered left to right. Example: tops 100 and 105
        // are one row; 100 and 120 are two, the upper first.
        if (std::abs(a.first.top() - b.first.top()) > 8) return a.first.top() < b.first.top();
        return a.first.left() < b.first.left();
    });
    std::vector<QWidget*> order;
    order.reserve(stops.size());
    for (const auto& stop : stops) order.push_back(stop.second);
    // setTabOrder is called only when the order changed, not on every Sync.
    if (order == entry.tab_order) return;
    entry.tab_order = order;
    // Chaining neighbours in pairs makes focus follow the sorted order.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

bool QtHost::Impl::ShowTrayIfAvailable() {
    const bool available = QSystemTrayIcon::isSystemTrayAvailable();
    // The icon is shown once a tray is present, even if it was added before one existed.
    if (available && tray && !tray->isVisible()) tray->show();
    // The watch stops once a tray has been found, or when the icon was removed and there is
    // nothing to show.
    if ((available || !tray) && tray_watch) tray_watch->stop();
    return available;
}

void QtHost::Impl::Sync() {
    // Cleared before the work so a Wake arriving during this Sync queues another one instead of
    // being lost.
    wake_pending.store(false);
    // Posted messages are dispatched first, before the UI lock is taken, so the widgets below
    // reflect their effects.
    Manager::Instance().DispatchPostedMessages();

    std::lock_guard lock(Manager::Instance().UiLock());
    std::set<uint64_t> alive;
    bool any_shown = false;
    for (dui::MWindow* window : Manager::Instance().Windows()) {
        const uint64_t serial = window->Serial();
        alive.insert(serial);
        // operator[] adds an empty entry the first time a window's serial is seen.
        Entry& entry = windows[serial];
        bool window_dirty = window->TakeDirty();
        // A new window widget is always synced once, whatever the dirty flag says.
        if (!entry.widget) {
            entry.widget = std::make_unique<WindowWidget>(*window);
            window_dirty = true;
        }
        if (auto* dialog = dynamic_cast<dui::MDialog*>(window)) {
            for (dui::MControl* control : dialog->Controls()) {
                auto& slot = entry.controls[control->Serial()];
                bool fresh = false;
                if (slot.isNull()) {
                    // The control's widget is made as a child of the window widget, and the
                    // control is tracked so IsAlive can check it later.
                    slot = WidgetRegistry::Instance().Make(*control, entry.widget.get());
                    WidgetRegistry::Instance().Track(control->Serial(), control);
                    fresh = true;
                }
                // TakeDirty is called first, so the flag is cleared even for a fresh widget, which
                // syncs either way.
                if (control->TakeDirty() || fresh) slot->SyncFromModel();
                const bool shown = control->IsShown();
                // setVisible runs only when the shown state differs from the widget's.
                if (slot->isHidden() == shown) slot->setVisible(shown);
            }
        }
        if (window_dirty) entry.widget->SyncFromModel();
        // Recomputed on every Sync, because syncs can move, show or hide controls.
        OrderTabs(entry);
        any_shown = any_shown || window->IsVisible();
    }
    // The iterator steps past the entry before DropWindow erases it, keeping it valid.
    for (auto it = windows.begin(); it != windows.end();) {
        if (alive.count(it->first) == 0) {
            const uint64_t serial = it->first;
            ++it;
            DropWindow(serial);
        } else {
            ++it;
        }
    }
    // The fallback screenshot timer starts once, at the first Sync with a visible window, and
    // fires only if no screenshot was taken by then.
    if (any_shown && !fallback_started && !options.screenshot_path.empty()) {
        fallback_started = true;
        QTimer::singleShot(std::max(0, options.screenshot_fallback_ms), this, [this] {
            if (!screenshot_taken) TakeScreenshot();
        });
    }
}

void QtHost::Impl::DropWindow(uint64_t serial) {
    auto it = windows.find(serial);
    if (it == windows.end()) return;
    // Controls are untracked before their widgets go, so IsAlive no longer reports them.
    for (auto& [control_serial, widget] : it->second.controls) {
        WidgetRegistry::Instance().Untrack(control_serial);
    }
    if (it->second.widget) {
        it->second.widget->hide();
        // Released from the unique_ptr and deleted once control returns to the event loop, not
        // during this call.
        it->second.widget.release()->deleteLater();
    }
    windows.erase(it);
    for (auto t = timers.begin(); t != timers.end();) {
        // Destroying a window's timers stops them, so its ticks end with it.
        t = t->first.first == serial ? timers.erase(t) : std::next(t);
    }
}

WindowWidget* QtHost::Impl::MainWidget() {
    // During modal runs the outermost modal's window wins; otherwise the first visible window in
    // serial order.
    if (!modals.empty()) {
        auto it = windows.find(modals.front()->serial);
        if (it != windows.end() && it->second.widget) return it->second.widget.get();
    }
    for (auto& [serial, entry] : windows) {
        if (entry.widget && entry.widget->isVisible()) return entry.widget.get();
    }
    return nullptr;
}

bool QtHost::Impl::Save(const std::string& path, WindowWidget* widget) {
    if (widget == nullptr || path.empty()) return false;
    const QPixmap pixmap = widget->grab();
    if (pixmap.isNull()) return false;
    // Always saved as PNG, whatever the path's extension.
    return pixmap.save(theme::ToQt(path), "PNG");
}

void QtHost::Impl::TakeScreenshot() {
    if (screenshot_taken || options.screenshot_path.empty()) return;
    // Synced first so the image shows the model's latest state.
    Sync();
    if (Save(options.screenshot_path, MainWidget())) {
        screenshot_taken = true;
    } else {
        // A failure leaves screenshot_taken false, so later calls try again.
        std::fprintf(stderr, "corvatt: could not write the screenshot %s\n", options.screenshot_path.c_str());
    }
}

void QtHost::Impl::EndAllModals(int code) {
    // Dialogs parented to the file dialog are rejected first, then the file dialog itself, so each
    // nested exec returns.
    if (file_dialog) {
        // Its own questions (overwrite) first, then the dialog, so every nested loop returns.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || dialog == file_dialog) continue;
            for (QWidget* up = dialog->parentWidget(); up != nullptr; up = up->parentWidget()) {
                if (up == file_dialog) {
                    dialog->reject();
                    break;
                }
            }
        }
        file_dialog->reject();
    }
    // Innermost first, through the model so its modal bookkeeping follows.
    std::vector<uint64_t> serials;
    // The serials are collected, innermost last-pushed first, before any EndModal runs, so the
    // loop does not walk modals while those calls run.
    for (auto it = modals.rbegin(); it != modals.rend(); ++it) serials.push_back((*it)->serial);
    for (uint64_t serial : serials) {
        if (dui::MWindow* window = Manager::Instance().FindWindowBySerial(serial)) {
            window->EndModal(code);
        }
    }
}

QtHost::QtHost(ViewOptions options) : m_impl(std::make_unique<Impl>()) {
    m_impl->options = std::move(options);
    InstallAccessibleFactory();
    Manager::Instance().SetUiThread();
    // Qt's x, y, width, height become left, top, right, bottom. Example: 1920 x 1040 at 0, 0 gives
    // {0, 0, 1920, 1040}.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        Manager::Instance().SetScreenRect(
            dui::Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    }
    // The screen rectangle is set before the host is registered.
    Manager::Instance().SetHost(this);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        app->setStyleSheet(
            QStringLiteral("QToolTip{background:#1d2129;color:#e6e9ee;border:1px solid #303642;padding:4px 6px;}"));
        // Qt's own widgets (edit menus, the file dialog and its overwrite question) in the
        // window's colours. The application's palette, since a style sheet keeps a widget's own
        // palette from reaching its children.
        QApplication::setPalette(theme::Palette());
    }
    // The key filter is installed only when a key callback was given.
    if (m_impl->options.on_key) QCoreApplication::instance()->installEventFilter(m_impl.get());
    if (m_impl->options.exit_after_ms >= 0) {
        Impl* impl = m_impl.get();
        // When the delay ends: a screenshot (if asked for), then on_exit_after, or else all modal
        // runs end with code 0, or else the event loop exits with 0.
        QTimer::singleShot(m_impl->options.exit_after_ms, m_impl.get(), [impl] {
            impl->TakeScreenshot();
            if (impl->options.on_exit_after) {
                impl->options.on_exit_after();
            } else if (!impl->modals.empty()) {
                impl->EndAllModals(0);
            } else {
                QCoreApplication::exit(0);
            }
        });
    }
}

QtHost::~QtHost() {
    // The host pointer is cleared only if it still points at this host.
    if (Manager::Instance().GetHost() == this) Manager::Instance().SetHost(nullptr);
    for (auto& [serial, entry] : m_impl->windows) {
        for (auto& [control_serial, widget] : entry.controls) {
            WidgetRegistry::Instance().Untrack(control_serial);
        }
    }
    // The tray icon is destroyed here, before the rest of Impl.
    m_impl->tray.reset();
}

void QtHost::SyncNow() { m_impl->Sync(); }

bool QtHost::SaveScreenshot(const std::string& path, dui::MWindow* window) {
    m_impl->Sync();
    WindowWidget* widget = nullptr;
    if (window != nullptr) {
        auto it = m_impl->windows.find(window->Serial());
        if (it != m_impl->windows.end()) widget = it->second.widget.get();
    } else {
        widget = m_impl->MainWidget();
    }
    return m_impl->Save(path, widget);
}

std::vector<std::string> QtHost::TextOverflows(bool list_elided) {
    m_impl->Sync();
    std::vector<std::string> found;
    for (auto& [serial, entry] : m_impl->windows) {
        QWidget* window = entry.widget.get();
        if (window == nullptr || !window->isVisible()) continue;
        (void)window->grab();  // paints every shown control
        // The lock is taken after grab so the painting above runs without it.
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        for (ControlWidget* widget : window->findChildren<ControlWidget*>()) {
            // Controls hidden within the window, or whose model control is no longer alive, are
            // skipped.
            if (!widget->isVisibleTo(window) || !WidgetRegistry::Instance().IsAlive(widget->ControlSerial())) continue;
            for (const ControlWidget::TextFit& fit : widget->TextFits()) {
                // tipped is true when the tool tip already shows the full text.
                const bool tipped = widget->toolTip().contains(fit.text);
                std::string kind;
                // Clipped text is always reported; elided text only without a covering tool tip,
                // or with one when list_elided asks for every elision.
                if (fit.clipped) {
                    kind = "cut off";
                } else if (fit.elided && !tipped) {
                    kind = "elided without tool tip";
                } else if (fit.elided && list_elided) {
                    kind = "elided:";
                } else {
                    continue;
                }
                // Example line: "cut off control 12 (120 x 24): Save".
                found.push_back(kind + " control " + std::to_string(widget->Control().GetId()) + " (" +
                                std::to_string(qRound(fit.rect.width())) + " x " +
                                std::to_string(qRound(fit.rect.height())) + "): " + fit.text.toStdString());
            }
        }
    }
    return found;
}

bool QtHost::ScreenshotTaken() const { return m_impl->screenshot_taken; }
int QtHost::QuitCode() const { return m_impl->quit_code; }

void* QtHost::WidgetOf(const dui::MWindow& window) const {
    auto it = m_impl->windows.find(window.Serial());
    // Cast to QWidget* before becoming void*, so callers must cast back to QWidget*.
    return it == m_impl->windows.end() ? nullptr : static_cast<QWidget*>(it->second.widget.get());
}

void* QtHost::WidgetOfControl(uint64_t control_serial) const {
    for (auto& [serial, entry] : m_impl->windows) {
        auto it = entry.controls.find(control_serial);
        if (it != entry.controls.end()) return static_cast<QWidget*>(it->second.data());
    }
    return nullptr;
}

void QtHost::Wake() {
    // exchange returns the previous flag; true means a Sync is already queued and one is enough.
    if (m_impl->wake_pending.exchange(true)) return;
    Impl* impl = m_impl.get();
    QMetaObject::invokeMethod(
        impl, [impl] { impl->Sync(); }, Qt::QueuedConnection);
}

void QtHost::WindowCreated(dui::MWindow&) { Wake(); }

namespace {

// Qt's translation catalogues of each language, best first. English needs none; Qt has none
// for Vietnamese, whose dialogs stay English.
struct ToolkitCatalogue {
    int language;
    std::array<const char*, 2> names;
};
// Each language's catalogue names are tried in order; an unused second slot is null and ends the
// search.
constexpr ToolkitCatalogue kToolkitCatalogues[] = {
    {1031, {"de"}}, {1034, {"es"}}, {1036, {"fr"}},    {1040, {"it"}},    {1041, {"ja"}},
    {1045, {"pl"}}, {1049, {"ru"}}, {2052, {"zh_CN"}}, {1028, {"zh_TW"}}, {2070, {"pt_PT", "pt_BR"}},
};

}  // namespace

void QtHost::Impl::LoadToolkitTexts(int language_id) {
    // Asking again for the loaded language does nothing.
    if (language_id == toolkit_language) return;
    toolkit_language = language_id;
    // The previous translator is removed first, so a language without a catalogue falls back to
    // Qt's English texts.
    if (toolkit_texts) QCoreApplication::removeTranslator(toolkit_texts.get());
    toolkit_texts.reset();
    const auto* catalogue =
        std::find_if(std::begin(kToolkitCatalogues), std::end(kToolkitCatalogues),
                     [language_id](const ToolkitCatalogue& c) { return c.language == language_id; });
    if (catalogue == std::end(kToolkitCatalogues)) return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : catalogue->names) {
        if (name == nullptr) break;
        auto texts = std::make_unique<QTranslator>();
        // Loads qtbase_<name> from Qt's translations folder; the first that loads is installed and
        // kept.
        if (texts->load(QStringLiteral("qtbase_") + QLatin1String(name), folder)) {
            QCoreApplication::installTranslator(texts.get());
            toolkit_texts = std::move(texts);
            return;
        }
    }
    // Reached only when the language is in the table but none of its catalogues loaded.
    std::fprintf(stderr, "corvatt: no toolkit translation for language %d in %s; file dialogs stay English\n",
                 language_id, folder.toLocal8Bit().constData());
}

void QtHost::SetLanguage(int language_id) {
    Impl* impl = m_impl.get();
    // On the UI thread the texts change at once; from elsewhere the change is queued onto Impl's
    // thread.
    if (Manager::Instance().IsUiThread()) {
        impl->LoadToolkitTexts(language_id);
    } else {
        QMetaObject::invokeMethod(
            impl, [impl, language_id] { impl->LoadToolkitTexts(language_id); }, Qt::QueuedConnection);
    }
}

void QtHost::WindowDestroyed(dui::MWindow& window) {
    const uint64_t serial = window.Serial();
    if (Manager::Instance().IsUiThread()) {
        m_impl->DropWindow(serial);
    } else {
        Impl* impl = m_impl.get();
        QMetaObject::invokeMethod(
            impl, [impl, serial] { impl->DropWindow(serial); }, Qt::QueuedConnection);
    }
}

void QtHost::StartTimer(dui::MWindow& window, unsigned id, unsigned ms) {
    Impl* impl = m_impl.get();
    const uint64_t serial = window.Serial();
    auto start = [impl, serial, id, ms] {
        // operator[] makes the slot; an existing timer is reused and restarted with the new
        // interval.
        auto& timer = impl->timers[{serial, id}];
        if (!timer) {
            timer = std::make_unique<QTimer>();
            QObject::connect(timer.get(), &QTimer::timeout, impl, [serial, id] {
                // The window is looked up by serial on each tick, so a destroyed window gets
                // nothing.
                if (dui::MWindow* w = Manager::Instance().FindWindowBySerial(serial)) w->DispatchTimer(id);
            });
        }
        timer->start(static_cast<int>(ms));
    };
    if (Manager::Instance().IsUiThread()) {
        start();
    } else {
        QMetaObject::invokeMethod(impl, start, Qt::QueuedConnection);
    }
}

void QtHost::StopTimer(dui::MWindow& window, unsigned id) {
    Impl* impl = m_impl.get();
    const uint64_t serial = window.Serial();
    // Erasing destroys the QTimer and stops it; an unknown key is a no-op.
    auto stop = [impl, serial, id] { impl->timers.erase({serial, id}); };
    if (Manager::Instance().IsUiThread()) {
        stop();
    } else {
        QMetaObject::invokeMethod(impl, stop, Qt::QueuedConnection);
    }
}

int QtHost::RunModal(dui::MWindow& window) {
    QEventLoop loop;
    // The record lives on this stack frame and stays in modals only while this call runs.
    Impl::Modal modal{window.Serial(), &loop, 0, false};
    m_impl->modals.push_back(&modal);
    // Synced first so the window's widget exists before its modality is set.
    m_impl->Sync();
    // The list includes this run, so more than one entry means another modal run is under way.
    if (m_impl->modals.size() > 1) {
        // A modal run over another window blocks input to the others, as a modal dialog does.
        auto it = m_impl->windows.find(window.Serial());
        if (it != m_impl->windows.end() && it->second.widget &&
            it->second.widget->windowModality() != Qt::ApplicationModal) {
            QWidget* widget = it->second.widget.get();
            const bool shown = widget->isVisible();
            // Qt applies a change of modality to a visible window only after hiding and showing it
            // again.
            widget->hide();
            widget->setWindowModality(Qt::ApplicationModal);
            if (shown) widget->show();
        }
    }
    // An EndModal during the Sync above would be lost on a loop not yet running, so exec is
    // skipped when it already ended.
    const int code = modal.ended ? modal.code : loop.exec();
    // Removed before the final Sync, so MainWidget no longer prefers this window.
    std::erase(m_impl->modals, &modal);
    m_impl->Sync();
    // The model's code wins when EndModal ended the run; otherwise the loop's own result.
    return modal.ended ? modal.code : code;
}

void QtHost::EndModal(dui::MWindow& window, int code) {
    // Searches innermost first and ends only the first matching run not yet ended.
    for (auto it = m_impl->modals.rbegin(); it != m_impl->modals.rend(); ++it) {
        Impl::Modal* modal = *it;
        if (modal->serial == window.Serial() && !modal->ended) {
            modal->ended = true;
            modal->code = code;
            modal->loop->exit(code);
            return;
        }
    }
}

void QtHost::ActivateWindow(dui::MWindow& window) {
    m_impl->Sync();
    auto it = m_impl->windows.find(window.Serial());
    if (it == m_impl->windows.end() || !it->second.widget) return;
    it->second.widget->raise();
    it->second.widget->activateWindow();
}

void QtHost::Quit(int exit_code) {
    m_impl->TakeScreenshot();
    if (m_impl->options.quit_exits_process) {
        std::fflush(nullptr);
        // Standard streams are flushed first, since _exit skips destructors and atexit handlers.
        _exit(exit_code);
    }
    // Otherwise the code is kept for QuitCode and every modal run ends with it.
    m_impl->quit_code = exit_code;
    m_impl->EndAllModals(exit_code);
}

bool QtHost::AddTrayIcon(dui::MWindow& window, unsigned id, const std::string& tip, const std::string& icon_path,
                         unsigned callback_msg) {
    Impl* impl = m_impl.get();
    // There is one tray icon; each call replaces the owner window, id and message used for clicks.
    impl->tray_window = window.Serial();
    impl->tray_id = id;
    impl->tray_msg = callback_msg;
    if (!impl->tray) {
        impl->tray = std::make_unique<QSystemTrayIcon>();
        QObject::connect(impl->tray.get(), &QSystemTrayIcon::activated, impl,
                         [impl](QSystemTrayIcon::ActivationReason reason) {
                             unsigned mouse = 0;
                             // Qt's activation reasons become the model's mouse messages; other
                             // reasons post nothing.
                             switch (reason) {
                                 case QSystemTrayIcon::Trigger: mouse = dui::WM_LBUTTONDOWN; break;
                                 case QSystemTrayIcon::DoubleClick: mouse = dui::WM_LBUTTONDBLCLK; break;
                                 case QSystemTrayIcon::Context: mouse = dui::WM_RBUTTONUP; break;
                                 default: return;
                             }
                             if (dui::MWindow* w = Manager::Instance().FindWindowBySerial(impl->tray_window)) {
                                 // Posts the icon id as the first parameter and the mouse message
                                 // as the second.
                                 w->PostMessage(impl->tray_msg, impl->tray_id, static_cast<intptr_t>(mouse));
                             }
                         });
    }
    QPixmap pixmap = theme::Image(icon_path);
    if (pixmap.isNull()) {
        // No icon file: a plain accent disc, so the tray entry is still there to click.
        pixmap = QPixmap(64, 64);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::Accent());
        painter.drawEllipse(QRectF(6, 6, 52, 52));
    }
    impl->tray->setIcon(QIcon(pixmap));
    impl->tray->setToolTip(theme::ToQt(tip));
    if (!impl->ShowTrayIfAvailable()) {
        // Qt does not say when a tray appears; look again now and then until one does.
        if (!impl->tray_watch) {
            impl->tray_watch = std::make_unique<QTimer>();
            QObject::connect(impl->tray_watch.get(), &QTimer::timeout, impl, [impl] { impl->ShowTrayIfAvailable(); });
        }
        // Restarted on each call, checking every kTrayWatchMs until a tray appears.
        impl->tray_watch->start(kTrayWatchMs);
    }
    // Returns true even when no tray is present yet.
    return true;
}

void QtHost::RemoveTrayIcon(dui::MWindow& window, unsigned id) {
    // Only the current owner window with the matching id removes the icon.
    if (m_impl->tray && m_impl->tray_window == window.Serial() && m_impl->tray_id == id) {
        m_impl->tray->hide();
        m_impl->tray.reset();
        if (m_impl->tray_watch) m_impl->tray_watch->stop();
    }
}

bool QtHost::HasTray() { return m_impl->ShowTrayIfAvailable(); }

void QtHost::CloseOpenPopups() {
    // Drop-down lists and pop-up menus close without a choice: nothing is posted.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        // Only visible drop-downs and menus are closed; other top-level windows are left alone.
        if (qobject_cast<ComboPopup*>(widget) != nullptr || qobject_cast<QMenu*>(widget) != nullptr) widget->close();
    }
}

void QtHost::ShowTrayMenu(dui::MWindow& window, const std::vector<dui::MenuItem>& items) {
    Impl* impl = m_impl.get();
    // Each call replaces the menu, destroying the previous one.
    impl->menu = std::make_unique<QMenu>();
    impl->menu->setStyleSheet(
        QStringLiteral("QMenu{background:#1d2129;color:#e6e9ee;border:1px solid #303642;padding:4px;}"
                       "QMenu::item{padding:6px 22px;border-radius:4px;}"
                       "QMenu::item:selected{background:#272c36;}"));
    const uint64_t serial = window.Serial();
    for (const dui::MenuItem& item : items) {
        QAction* action = impl->menu->addAction(theme::ToQt(item.text));
        const unsigned command = item.id;
        // A chosen item posts WM_COMMAND with its id; the window is looked up by serial at click
        // time.
        QObject::connect(action, &QAction::triggered, impl, [serial, command] {
            if (dui::MWindow* w = Manager::Instance().FindWindowBySerial(serial)) {
                w->PostMessage(dui::WM_COMMAND, command, 0);
            }
        });
    }
    impl->menu->popup(QCursor::pos());
}

void QtHost::ShowPopupMenu(dui::MWindow& window, dui::Point at, int width, unsigned msg,
                           const std::vector<dui::MenuItem>& items) {
    Impl* impl = m_impl.get();
    impl->popup_menu = std::make_unique<QMenu>();
    impl->popup_menu->setWindowTitle(QStringLiteral("MenuWnd"));
    impl->popup_menu->setStyleSheet(
        QStringLiteral("QMenu{background:#1d2129;color:#e6e9ee;border:1px solid #303642;padding:4px;}"
                       "QMenu::item{padding:6px 18px;border-radius:4px;}"
                       "QMenu::item:selected{background:#272c36;}"));
    // A width of 0 or less leaves the menu at its natural width.
    if (width > 0) impl->popup_menu->setFixedWidth(width);
    const uint64_t serial = window.Serial();
    for (const dui::MenuItem& item : items) {
        QAction* action = impl->popup_menu->addAction(theme::ToQt(item.text));
        const unsigned command = item.id;
        // Each item posts the caller's message with the item's id.
        QObject::connect(action, &QAction::triggered, impl, [serial, msg, command] {
            if (dui::MWindow* w = Manager::Instance().FindWindowBySerial(serial)) w->PostMessage(msg, command, 0);
        });
    }
    // popup takes a global position, so at is used as screen coordinates.
    impl->popup_menu->popup(QPoint(at.x, at.y));
}

bool QtHost::RunFileDialog(dui::MWindow& window, const dui::FileDialogRequest& request, std::string& path) {
    Impl* impl = m_impl.get();
    impl->Sync();
    QWidget* parent = nullptr;
    auto it = impl->windows.find(window.Serial());
    // With no widget for the window the dialog has no parent.
    if (it != impl->windows.end()) parent = it->second.widget.get();

    // Qt's own dialog: the same on every desktop and exposed to assistive technology; dark
    // through the application's palette set with the host.
    QFileDialog dialog(parent, theme::ToQt(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.resize(820, 500);  // room for the name, size, type and date columns
    // Size, type and date as wide as they need; the name takes the rest.
    if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // Room in the side bar for a folder name.
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) splitter->setSizes({170, 650});
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.empty()) dialog.setNameFilter(theme::ToQt(request.filter));
    // The suffix is added to a typed name without one; an empty suffix adds none.
    if (request.save) dialog.setDefaultSuffix(DefaultSuffix(request.filter));
    // The folder of the last accepted dialog, or the home folder the first time.
    dialog.setDirectory(impl->file_dialog_folder.isEmpty() ? QDir::homePath() : impl->file_dialog_folder);
    if (!request.default_name.empty()) dialog.selectFile(theme::ToQt(request.default_name));

    // Recorded while exec runs so EndAllModals can reject it; the QPointer clears itself when the
    // dialog goes.
    impl->file_dialog = &dialog;
    const int result = dialog.exec();
    impl->file_dialog = nullptr;
    const QStringList files = dialog.selectedFiles();
    // A cancelled dialog or an empty selection leaves path untouched.
    if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty()) return false;
    // The folder is remembered only after a successful choice.
    impl->file_dialog_folder = dialog.directory().absolutePath();
    path = files.front().toStdString();
    return true;
}

void QtHost::ViewReady() {
    // Scheduled at most once, and only when a screenshot path was given.
    if (m_impl->options.screenshot_path.empty() || m_impl->screenshot_scheduled) return;
    m_impl->screenshot_scheduled = true;
    Impl* impl = m_impl.get();
    // Let the worker's last changes and the repaint land first.
    QTimer::singleShot(400, impl, [impl] { impl->TakeScreenshot(); });
}

dui::Rect QtHost::AvailableScreenRect(const dui::MWindow& window) {
    auto it = m_impl->windows.find(window.Serial());
    const QWidget* widget = it != m_impl->windows.end() ? it->second.widget.get() : nullptr;
    // The screen the window's widget is on, or the primary screen when the window has none; an
    // empty rectangle when there is no screen.
    const QScreen* screen = widget != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect r = screen->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace corvatt::view
