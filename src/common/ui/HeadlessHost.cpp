/*
 * Implements Host without a display so tests can drive the UI model step by step. All state sits
 * behind one mutex, and messages are posted and timers and scripts run with that mutex released.
 * Timers live in a map keyed by (window serial, timer id) and fire only as AdvanceClock walks a
 * virtual clock. Modal runs and file dialogs take their answers from queues filled beforehand.
 * Tray icons and menus are only recorded; the Click and Choose methods turn a recorded entry into
 * a message posted to the owning window, found by serial.
 */
#include "common/ui/HeadlessHost.h"

#include <filesystem>
#include <limits>

#include "common/ui/MWindow.h"
#include "common/ui/Manager.h"
#include "common/ui/Messages.h"

namespace corvatt::dui {

// The host already installed is kept so the destructor can put it back; the UI thread set here is
// not restored by the destructor.
HeadlessHost::HeadlessHost() : m_previous(Manager::Instance().GetHost()) {
    Manager::Instance().SetUiThread();
    Manager::Instance().SetHost(this);
}

HeadlessHost::~HeadlessHost() { Manager::Instance().SetHost(m_previous); }

// Loops because dispatching can post further messages, and stops when a round delivers nothing
// with nothing pending. The total may pass max by the last round: with max 10 and rounds of 8 and
// 8 it returns 16.
size_t HeadlessHost::PumpMessages(size_t max) {
    size_t total = 0;
    while (total < max) {
        const size_t n = Manager::Instance().DispatchPostedMessages();
        if (n == 0 && Manager::Instance().PendingMessageCount() == 0) break;
        total += n;
    }
    return total;
}

// The target is fixed at entry, so a timer started or rescheduled by a fired handler still fires
// if it falls due by then.
void HeadlessHost::AdvanceClock(uint64_t ms) {
    uint64_t target;
    {
        std::lock_guard lock(m_mutex);
        target = m_now + ms;
    }
    // Each round pumps messages first, so posts made by the previous timer arrive before the next
    // timer fires, then picks the earliest timer due by the target.
    for (;;) {
        PumpMessages();
        std::pair<uint64_t, unsigned> key;
        bool found = false;
        {
            std::lock_guard lock(m_mutex);
            uint64_t best_due = std::numeric_limits<uint64_t>::max();
            uint64_t best_order = 0;
            for (const auto& [k, timer] : m_timers) {
                if (timer.due > target) continue;
                // Ties on due time go to the lower order, which StartTimer takes from a counter,
                // so the timer started first wins.
                if (timer.due < best_due || (timer.due == best_due && timer.order < best_order)) {
                    best_due = timer.due;
                    best_order = timer.order;
                    key = k;
                    found = true;
                }
            }
            // No timer is due by the target: the clock jumps straight to it and the loop ends.
            if (!found) {
                m_now = target;
                break;
            }
            // The clock stops at the fired timer's due time. Example: a 100 ms timer started at 0
            // and advanced by 250 fires at 100 and 200, leaves due 300, and Now() ends at 250.
            m_now = best_due;
            // The next due time is set under the lock before dispatch, so a handler that stops or
            // restarts this timer overrides it.
            Timer& timer = m_timers[key];
            timer.due += timer.interval;
        }
        if (MWindow* window = Manager::Instance().FindWindowBySerial(key.first)) {
            window->DispatchTimer(key.second);
        }
    }
    PumpMessages();
}

uint64_t HeadlessHost::Now() const {
    std::lock_guard lock(m_mutex);
    return m_now;
}

void HeadlessHost::ScriptModal(ModalScript script) {
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
}

void HeadlessHost::ScriptModalResult(int result) {
    ScriptModal([result](MWindow&) { return result; });
}

void HeadlessHost::SetDefaultModalResult(int result) {
    std::lock_guard lock(m_mutex);
    m_default_modal = result;
}

size_t HeadlessHost::PendingScripts() const {
    std::lock_guard lock(m_mutex);
    return m_scripts.size();
}

std::vector<std::string> HeadlessHost::ModalTitles() const {
    std::lock_guard lock(m_mutex);
    return m_modal_titles;
}

int HeadlessHost::ModalDepth() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_modal_stack.size());
}

std::optional<int> HeadlessHost::QuitCode() const {
    std::lock_guard lock(m_mutex);
    return m_quit;
}

bool HeadlessHost::IsTimerRunning(const MWindow& window, unsigned id) const {
    std::lock_guard lock(m_mutex);
    return m_timers.count({window.Serial(), id}) != 0;
}

size_t HeadlessHost::TimerCount() const {
    std::lock_guard lock(m_mutex);
    return m_timers.size();
}

size_t HeadlessHost::WakeCount() const {
    std::lock_guard lock(m_mutex);
    return m_wakes;
}

std::optional<HeadlessHost::Tray> HeadlessHost::GetTray() const {
    std::lock_guard lock(m_mutex);
    return m_tray;
}

// GetTray releases the mutex before the window is looked up and posted to; false when there is no
// icon, its window is gone, or the post fails.
bool HeadlessHost::ClickTray(unsigned mouse_msg) {
    std::optional<Tray> tray = GetTray();
    if (!tray) return false;
    MWindow* window = Manager::Instance().FindWindowBySerial(tray->window);
    if (window == nullptr) return false;
    return window->PostMessage(tray->callback_msg, tray->id, static_cast<intptr_t>(mouse_msg));
}

std::vector<MenuItem> HeadlessHost::LastMenu() const {
    std::lock_guard lock(m_mutex);
    return m_menu;
}

// An id missing from the last tray menu returns false and keeps the menu; a listed id clears it,
// so it can be chosen only once.
bool HeadlessHost::ChooseMenuItem(unsigned id) {
    uint64_t serial;
    bool listed = false;
    {
        std::lock_guard lock(m_mutex);
        serial = m_menu_window;
        for (const MenuItem& item : m_menu) listed = listed || item.id == id;
        if (listed) m_menu.clear();
    }
    if (!listed) return false;
    MWindow* window = Manager::Instance().FindWindowBySerial(serial);
    return window != nullptr && window->PostMessage(WM_COMMAND, id, 0);
}

uint64_t HeadlessHost::ActivatedWindow() const {
    std::lock_guard lock(m_mutex);
    return m_activated;
}

void HeadlessHost::Wake() {
    std::lock_guard lock(m_mutex);
    ++m_wakes;
}

// Drops the window's timers, so AdvanceClock never reaches a stale serial, and its tray icon;
// menus and modal entries stay.
void HeadlessHost::WindowDestroyed(MWindow& window) {
    std::lock_guard lock(m_mutex);
    const uint64_t serial = window.Serial();
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        it = it->first.first == serial ? m_timers.erase(it) : std::next(it);
    }
    if (m_tray && m_tray->window == serial) m_tray.reset();
}

void HeadlessHost::StartTimer(MWindow& window, unsigned id, unsigned ms) {
    std::lock_guard lock(m_mutex);
    // A zero interval is raised to 1 ms, otherwise AdvanceClock would reschedule the timer at the
    // same time forever. Restarting a running (window, id) replaces it with a new due time and
    // order.
    const unsigned interval = ms == 0 ? 1 : ms;
    m_timers[{window.Serial(), id}] = Timer{interval, m_now + interval, m_timer_order++};
}

void HeadlessHost::StopTimer(MWindow& window, unsigned id) {
    std::lock_guard lock(m_mutex);
    m_timers.erase({window.Serial(), id});
}

// The script, or the default result when none is queued, runs with the mutex released so it can
// call EndModal, post messages or open nested modal runs.
int HeadlessHost::RunModal(MWindow& window) {
    ModalScript script;
    int fallback;
    std::string title = window.GetTitle();  // UI lock: never taken under m_mutex
    {
        std::lock_guard lock(m_mutex);
        m_modal_titles.push_back(std::move(title));
        m_modal_stack.push_back({window.Serial(), std::nullopt});
        if (!m_scripts.empty()) {
            script = std::move(m_scripts.front());
            m_scripts.pop_front();
        }
        fallback = m_default_modal;
    }
    const int answer = script ? script(window) : fallback;
    std::lock_guard lock(m_mutex);
    // Nested runs pop their own entries first, so this is the entry pushed above. A code from
    // EndModal wins: a script that calls EndModal(window, 1) and returns 2 yields 1.
    const Modal modal = m_modal_stack.back();
    m_modal_stack.pop_back();
    return modal.result.value_or(answer);
}

// Searches from the top so the innermost run of that window ends; only the first code counts, and
// a window not running modally is ignored.
void HeadlessHost::EndModal(MWindow& window, int code) {
    std::lock_guard lock(m_mutex);
    for (auto it = m_modal_stack.rbegin(); it != m_modal_stack.rend(); ++it) {
        if (it->window == window.Serial()) {
            if (!it->result) it->result = code;
            return;
        }
    }
}

void HeadlessHost::ActivateWindow(MWindow& window) {
    std::lock_guard lock(m_mutex);
    m_activated = window.Serial();
}

void HeadlessHost::SetScreenRect(Rect rect) {
    std::lock_guard lock(m_mutex);
    m_screen = rect;
}

Rect HeadlessHost::AvailableScreenRect(const MWindow&) {
    std::lock_guard lock(m_mutex);
    return m_screen;
}

bool HeadlessHost::DeactivateWindow(MWindow& window) { return window.PostMessage(WM_ACTIVATE, WA_INACTIVE, 0); }

void HeadlessHost::Quit(int exit_code) {
    std::lock_guard lock(m_mutex);
    // Only the first exit code is kept.
    if (!m_quit) m_quit = exit_code;
}

bool HeadlessHost::AddTrayIcon(MWindow& window, unsigned id, const std::string& tip, const std::string& icon_path,
                               unsigned callback_msg) {
    std::lock_guard lock(m_mutex);
    // A single icon is kept: adding another replaces it, whatever its window or id.
    m_tray = Tray{id, tip, icon_path, callback_msg, window.Serial()};
    return true;
}

void HeadlessHost::RemoveTrayIcon(MWindow& window, unsigned id) {
    std::lock_guard lock(m_mutex);
    if (m_tray && m_tray->window == window.Serial() && m_tray->id == id) m_tray.reset();
}

void HeadlessHost::ShowTrayMenu(MWindow& window, const std::vector<MenuItem>& items) {
    std::lock_guard lock(m_mutex);
    m_menu = items;
    m_menu_window = window.Serial();
}

void HeadlessHost::ShowPopupMenu(MWindow& window, Point at, int width, unsigned msg,
                                 const std::vector<MenuItem>& items) {
    std::lock_guard lock(m_mutex);
    m_popup = PopupMenu{window.Serial(), at, width, msg, items};
}

bool HeadlessHost::HasTray() {
    std::lock_guard lock(m_mutex);
    return m_tray_available;
}

void HeadlessHost::SetTrayAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_tray_available = available;
}

void HeadlessHost::CloseOpenPopups() {
    std::lock_guard lock(m_mutex);
    ++m_closed_popups;
    m_popup.reset();
}

void HeadlessHost::SetLanguage(int language_id) {
    std::lock_guard lock(m_mutex);
    m_language = language_id;
}

int HeadlessHost::Language() const {
    std::lock_guard lock(m_mutex);
    return m_language;
}

size_t HeadlessHost::ClosedPopupsCount() const {
    std::lock_guard lock(m_mutex);
    return m_closed_popups;
}

std::optional<HeadlessHost::PopupMenu> HeadlessHost::LastPopupMenu() const {
    std::lock_guard lock(m_mutex);
    return m_popup;
}

// Searches an unlocked copy of the pop-up; unlike ChooseMenuItem it leaves the pop-up recorded,
// and the result ignores whether the post succeeded.
bool HeadlessHost::ChoosePopupItem(unsigned id) {
    PopupMenu menu;
    {
        std::lock_guard lock(m_mutex);
        if (!m_popup) return false;
        menu = *m_popup;
    }
    for (const MenuItem& item : menu.items) {
        if (item.id != id) continue;
        MWindow* window = Manager::Instance().FindWindowBySerial(menu.window);
        if (window == nullptr) return false;
        window->PostMessage(menu.msg, id, 0);
        return true;
    }
    return false;
}

void HeadlessHost::ScriptFileDialog(std::string path, bool overwrite) {
    std::lock_guard lock(m_mutex);
    m_file_answers.push_back({std::move(path), overwrite});
}

void HeadlessHost::ScriptFileDialogCancel() {
    std::lock_guard lock(m_mutex);
    m_file_answers.push_back({std::nullopt, true});
}

size_t HeadlessHost::PendingFileDialogs() const {
    std::lock_guard lock(m_mutex);
    return m_file_answers.size();
}

std::vector<HeadlessHost::FileDialogRun> HeadlessHost::FileDialogRuns() const {
    std::lock_guard lock(m_mutex);
    return m_file_runs;
}

// With no queued answer, or a cancel, the run is recorded unchosen and path is left untouched.
bool HeadlessHost::RunFileDialog(MWindow& window, const FileDialogRequest& request, std::string& path) {
    std::lock_guard lock(m_mutex);
    FileDialogRun run{window.Serial(), request, false, false, {}};
    if (!m_file_answers.empty()) {
        FileAnswer answer = std::move(m_file_answers.front());
        m_file_answers.pop_front();
        if (answer.path) {
            std::error_code error;
            // Only a save dialog whose path exists asks about overwriting; an error while checking
            // counts as not existing.
            run.overwrite_asked = request.save && std::filesystem::exists(*answer.path, error);
            // A declined overwrite counts as a cancel.
            run.chosen = !run.overwrite_asked || answer.overwrite;
            if (run.chosen) run.path = std::move(*answer.path);
        }
    }
    m_file_runs.push_back(run);
    if (run.chosen) path = run.path;
    return run.chosen;
}

}  // namespace corvatt::dui
