/*
 * Models a top-level window whose state is kept in plain fields and guarded by the Manager's
 * single recursive UI lock. Create registers the window with the Manager and gets back a serial
 * that serves as its handle. The window counts as created only while the Manager still maps that
 * serial to this object. Calls into the Host (creation, timers, modal runs, activation) are made
 * with the lock released. Every visible change goes through MarkDirty, which sets the flag the
 * host takes with TakeDirty and wakes the host. Messages and timers come in through
 * DispatchMessage, which lets OnWindowMessage handle them before DefWindowMessage.
 */
#include "common/ui/MWindow.h"

#include <future>
#include <memory>
#include <vector>

#include "common/ui/Host.h"
#include "common/ui/Manager.h"

namespace corvatt::dui {

namespace {

// Because the mutex is recursive, a method that holds it may call other locking getters, as
// CenterWindow does on the parent.
std::recursive_mutex& UiLock() { return Manager::Instance().UiLock(); }
// The host may be null; every caller checks before using it.
Host* GetHost() { return Manager::Instance().GetHost(); }

}  // namespace

MWindow::MWindow() = default;

MWindow::~MWindow() {
    // Derived parts are gone: only the base clean-up runs here.
    if (IsCreated()) {
        // Timer ids are copied and cleared under the lock, and the host is then told without
        // holding it.
        std::vector<unsigned> timers;
        {
            std::lock_guard lock(UiLock());
            timers.assign(m_timers.begin(), m_timers.end());
            m_timers.clear();
        }
        if (Host* host = GetHost()) {
            for (unsigned id : timers) host->StopTimer(*this, id);
            host->WindowDestroyed(*this);
        }
        std::lock_guard lock(UiLock());
        Manager::Instance().UnregisterWindow(this);
    }
}

bool MWindow::Create(MWindow* parent, std::string_view class_name, uint32_t style, Rect rect, std::string_view title,
                     uint32_t ex_style) {
    {
        std::lock_guard lock(UiLock());
        // Once a serial has been assigned, Create refuses and returns false. This holds even after
        // DestroyWindow, which leaves m_serial set.
        if (m_serial != 0) return false;
        m_parent = parent;
        m_class_name = class_name;
        m_title = title;
        m_style = style;
        m_ex_style = ex_style;
        m_rect = rect;
        m_normal_rect = rect;
        m_visible = false;
        m_dirty = true;
        m_serial = Manager::Instance().RegisterWindow(this);
    }
    // The order is: registered, host told, then OnCreate, then shown if WS_VISIBLE is set. So
    // OnCreate runs while the window is still hidden.
    if (Host* host = GetHost()) host->WindowCreated(*this);
    OnCreate();
    if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
    MarkDirty();
    return true;
}

bool MWindow::IsCreated() const {
    std::lock_guard lock(UiLock());
    // Both checks are needed: a non-zero serial, and the Manager's lookup returning this very
    // object.
    return m_serial != 0 && Manager::Instance().FindWindowBySerial(m_serial) == this;
}

uintptr_t MWindow::GetSafeHwnd() const { return IsCreated() ? static_cast<uintptr_t>(m_serial) : 0; }

int MWindow::ShowModal(bool show) {
    Host* host = GetHost();
    if (!IsCreated() || host == nullptr) return -1;
    if (show) ShowWindow(SW_SHOW);
    {
        std::lock_guard lock(UiLock());
        // This is a depth counter, so nested runs keep IsModal true until the outermost one
        // returns. RunModal blocks, so it is called without the lock.
        ++m_modal_depth;
    }
    const int code = host->RunModal(*this);
    {
        std::lock_guard lock(UiLock());
        --m_modal_depth;
    }
    return code;
}

void MWindow::EndModal(int code) {
    // Outside a modal run this does nothing. Otherwise the window is hidden before the host ends
    // the loop.
    if (!IsModal()) return;
    ShowWindow(SW_HIDE);
    if (Host* host = GetHost()) host->EndModal(*this, code);
}

bool MWindow::IsModal() const {
    std::lock_guard lock(UiLock());
    return m_modal_depth > 0;
}

void MWindow::CenterWindow() {
    Rect area = Manager::Instance().GetScreenRect();
    {
        std::lock_guard lock(UiLock());
        // The parent's rectangle is used only if the parent is created and visible; otherwise the
        // screen is used. For example, a 400x300 window in a 0,0,1920,1080 area goes to x = 760, y
        // = 390. Integer division truncates, and a window larger than the area gets a negative
        // offset.
        if (m_parent != nullptr && m_parent->IsCreated() && m_parent->IsVisible()) {
            area = m_parent->GetWindowRect();
        }
    }
    const Rect rect = GetWindowRect();
    const int x = area.left + (area.Width() - rect.Width()) / 2;
    const int y = area.top + (area.Height() - rect.Height()) / 2;
    MoveWindow(x, y, rect.Width(), rect.Height());
}

void MWindow::DestroyWindow() {
    if (!IsCreated()) return;
    // The order is: end any modal run with code 0, call OnDestroy while still registered, drop the
    // timers, tell the host, unregister. A second call returns at the IsCreated check.
    if (IsModal()) EndModal(0);
    OnDestroy();
    std::vector<unsigned> timers;
    {
        std::lock_guard lock(UiLock());
        m_visible = false;
        timers.assign(m_timers.begin(), m_timers.end());
        m_timers.clear();
    }
    Host* host = GetHost();
    if (host != nullptr) {
        for (unsigned id : timers) host->StopTimer(*this, id);
        host->WindowDestroyed(*this);
    }
    {
        std::lock_guard lock(UiLock());
        Manager::Instance().UnregisterWindow(this);
    }
    Manager::Instance().WakeHost();
}

void MWindow::ShowWindow(int cmd) {
    switch (cmd) {
        case SW_HIDE: {
            std::lock_guard lock(UiLock());
            m_visible = false;
            break;
        }
        // These three commands delegate and return early, because each of them marks the window
        // dirty itself.
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE: Minimize(); return;
        case SW_SHOWMAXIMIZED: Maximize(); return;
        case SW_RESTORE: Restore(); return;
        // Any other command, including an unknown one, shows the window.
        default: {
            std::lock_guard lock(UiLock());
            m_visible = true;
            break;
        }
    }
    MarkDirty();
}

bool MWindow::IsVisible() const {
    std::lock_guard lock(UiLock());
    return m_visible;
}

unsigned MWindow::SetTimer(unsigned id, unsigned ms) {
    // Returns 0 before creation, otherwise the id. The set ignores a duplicate id while the host
    // restarts the timer.
    if (!IsCreated()) return 0;
    {
        std::lock_guard lock(UiLock());
        m_timers.insert(id);
    }
    if (Host* host = GetHost()) host->StartTimer(*this, id, ms);
    return id;
}

void MWindow::KillTimer(unsigned id) {
    {
        std::lock_guard lock(UiLock());
        // An id that was never set, or was already killed, returns here without calling the host.
        if (m_timers.erase(id) == 0) return;
    }
    if (Host* host = GetHost()) host->StopTimer(*this, id);
}

bool MWindow::HasTimer(unsigned id) const {
    std::lock_guard lock(UiLock());
    return m_timers.count(id) != 0;
}

// The repaint flag is ignored; SetRectInternal always marks the window dirty.
void MWindow::MoveWindow(Rect rect, bool /*repaint*/) { SetRectInternal(rect, true); }

void MWindow::MoveWindow(int x, int y, int width, int height, bool repaint) {
    MoveWindow(Rect{x, y, x + width, y + height}, repaint);
}

void MWindow::SetWindowPos(int x, int y, int width, int height) { MoveWindow(x, y, width, height); }

void MWindow::SetRectInternal(Rect rect, bool notify_size) {
    bool resized;
    {
        std::lock_guard lock(UiLock());
        // The resize check is made before the equality test. An identical rectangle returns
        // without marking dirty, and a pure move marks dirty but does not call OnSize.
        resized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
        if (rect == m_rect) return;
        m_rect = rect;
        // The normal rectangle follows only in the normal state, so Restore can return to the size
        // the window had before it was minimised or maximised.
        if (m_show_state == ShowState::kNormal) m_normal_rect = rect;
    }
    MarkDirty();
    if (resized && notify_size) OnSize();
}

void MWindow::HostSetRect(Rect rect) { SetRectInternal(rect, true); }

Rect MWindow::GetWindowRect() const {
    std::lock_guard lock(UiLock());
    return m_rect;
}

Rect MWindow::GetClientRect() const {
    std::lock_guard lock(UiLock());
    return Rect{0, 0, m_rect.Width(), m_rect.Height()};
}

Point MWindow::ClientToScreen(Point point) const {
    std::lock_guard lock(UiLock());
    return Point{point.x + m_rect.left, point.y + m_rect.top};
}

void MWindow::InvalidateRect() { MarkDirty(); }

bool MWindow::IsMaximized() const { return GetShowState() == ShowState::kMaximized; }
bool MWindow::IsMinimized() const { return GetShowState() == ShowState::kMinimized; }

MWindow::ShowState MWindow::GetShowState() const {
    std::lock_guard lock(UiLock());
    return m_show_state;
}

void MWindow::Maximize() {
    {
        std::lock_guard lock(UiLock());
        // The normal rectangle is saved only when leaving the normal state, so going from
        // minimised to maximised keeps the original one.
        if (m_show_state == ShowState::kNormal) m_normal_rect = m_rect;
        m_show_state = ShowState::kMaximized;
        m_visible = true;
    }
    // OnSize runs from here if the screen size differs from the current size, and OnMaximize runs
    // after it.
    SetRectInternal(Manager::Instance().GetScreenRect(), true);
    MarkDirty();
    OnMaximize();
}

void MWindow::Minimize() {
    {
        std::lock_guard lock(UiLock());
        if (m_show_state == ShowState::kNormal) m_normal_rect = m_rect;
        // Minimising changes neither the rectangle nor the visibility.
        m_show_state = ShowState::kMinimized;
    }
    MarkDirty();
    OnMinimize();
}

void MWindow::Restore() {
    Rect normal;
    {
        std::lock_guard lock(UiLock());
        m_show_state = ShowState::kNormal;
        m_visible = true;
        normal = m_normal_rect;
    }
    SetRectInternal(normal, true);
    MarkDirty();
}

void MWindow::SetForeground() {
    ShowWindow(SW_SHOW);
    if (Host* host = GetHost()) host->ActivateWindow(*this);
}

void MWindow::SetTitle(std::string_view title) {
    {
        std::lock_guard lock(UiLock());
        m_title = title;
    }
    MarkDirty();
}

std::string MWindow::GetTitle() const {
    std::lock_guard lock(UiLock());
    return m_title;
}

void MWindow::SetDisplayTitle(std::string_view title) {
    {
        std::lock_guard lock(UiLock());
        m_display_title = title;
    }
    MarkDirty();
}

std::string MWindow::GetDisplayTitle() const {
    std::lock_guard lock(UiLock());
    // An empty display title falls back to the plain title, so setting it to empty removes the
    // override.
    return m_display_title.empty() ? m_title : m_display_title;
}

std::string MWindow::GetClassName() const {
    std::lock_guard lock(UiLock());
    return m_class_name;
}

uint32_t MWindow::GetStyle() const {
    std::lock_guard lock(UiLock());
    return m_style;
}

uint32_t MWindow::GetExStyle() const {
    std::lock_guard lock(UiLock());
    return m_ex_style;
}

void MWindow::SetTopMost(bool top_most) {
    {
        std::lock_guard lock(UiLock());
        if (top_most) {
            // A window style change is a state change, so it marks the window dirty like a title
            // change does.
            m_ex_style |= WS_EX_TOPMOST;
        } else {
            m_ex_style &= ~WS_EX_TOPMOST;
        }
    }
    MarkDirty();
}

bool MWindow::IsTopMost() const { return (GetExStyle() & WS_EX_TOPMOST) != 0; }
bool MWindow::IsToolWindow() const { return (GetExStyle() & WS_EX_TOOLWINDOW) != 0; }

MWindow* MWindow::GetParent() const {
    std::lock_guard lock(UiLock());
    return m_parent;
}

void MWindow::SetIcon(std::string_view path) {
    {
        std::lock_guard lock(UiLock());
        m_icon = path;
    }
    MarkDirty();
}

std::string MWindow::GetIcon() const {
    std::lock_guard lock(UiLock());
    return m_icon;
}

void MWindow::SetWindowProperty(std::string_view name, intptr_t value) {
    std::lock_guard lock(UiLock());
    m_properties[std::string(name)] = value;
}

intptr_t MWindow::GetWindowProperty(std::string_view name) const {
    std::lock_guard lock(UiLock());
    // The transparent std::less<> lets find take the string_view without building a std::string.
    auto it = m_properties.find(name);
    return it == m_properties.end() ? 0 : it->second;
}

bool MWindow::PostMessage(unsigned msg, uintptr_t wparam, intptr_t lparam) {
    uint64_t serial;
    {
        std::lock_guard lock(UiLock());
        // The serial is read under the lock, and the registry lookup happens after the lock is
        // released.
        serial = m_serial;
    }
    if (serial == 0 || Manager::Instance().FindWindowBySerial(serial) != this) return false;
    Manager::Instance().Post(serial, msg, wparam, lparam);
    return true;
}

intptr_t MWindow::SendMessage(unsigned msg, uintptr_t wparam, intptr_t lparam) {
    if (!IsCreated()) return 0;
    // On the UI thread the message is dispatched at once. Otherwise a promise travels with the
    // posted message and get() blocks until the UI thread sets it.
    if (Manager::Instance().IsUiThread()) return DispatchMessage(msg, wparam, lparam);
    auto reply = std::make_shared<std::promise<intptr_t>>();
    std::future<intptr_t> result = reply->get_future();
    Manager::Instance().Post(m_serial, msg, wparam, lparam, std::move(reply));
    return result.get();
}

intptr_t MWindow::DispatchMessage(unsigned msg, uintptr_t wparam, intptr_t lparam) {
    bool handled = false;
    const intptr_t result = OnWindowMessage(msg, wparam, lparam, handled);
    // DefWindowMessage runs only when the override leaves handled false.
    if (handled) return result;
    return DefWindowMessage(msg, wparam, lparam);
}

intptr_t MWindow::OnWindowMessage(unsigned, uintptr_t, intptr_t, bool& handled) {
    handled = false;
    return 0;
}

intptr_t MWindow::DefWindowMessage(unsigned msg, uintptr_t wparam, intptr_t /*lparam*/) {
    switch (msg) {
        case WM_CLOSE:
            if (IsModal()) {
                // WM_CLOSE passes its wparam on as the modal code.
                EndModal(static_cast<int>(wparam));
            } else {
                ShowWindow(SW_HIDE);
            }
            return 0;
        case WM_TIMER: DispatchTimer(static_cast<unsigned>(wparam)); return 0;
        case WM_KEYDOWN:
            // The result of OnEscape is ignored here; every message case returns 0.
            if (wparam == VK_ESCAPE) OnEscape();
            return 0;
        case WM_ACTIVATE:
            // Only the low 16 bits of wparam carry the activation state.
            if ((wparam & 0xFFFF) == WA_INACTIVE) OnDeactivate();
            return 0;
        default: return 0;
    }
}

void MWindow::DispatchTimer(unsigned id) {
    if (!HasTimer(id)) return;  // killed after it fell due
    OnTimer(id);
}

void MWindow::OnTimer(unsigned) {}

bool MWindow::TakeDirty() {
    std::lock_guard lock(UiLock());
    // Reading and clearing under one lock means a MarkDirty arriving from another thread is either
    // seen now or left set for the next call, never lost.
    const bool dirty = m_dirty;
    m_dirty = false;
    return dirty;
}

void MWindow::MarkDirty() {
    {
        std::lock_guard lock(UiLock());
        m_dirty = true;
    }
    // The host is woken after the lock is released.
    Manager::Instance().WakeHost();
}

}  // namespace corvatt::dui
