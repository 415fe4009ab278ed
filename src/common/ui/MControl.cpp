/*
 * Holds the state every control shares, guarded by one recursive lock that the Manager owns for
 * all controls and dialogs. Because the lock is recursive, a control method may call another while
 * holding it. Setters set an atomic dirty flag and wake the host, which clears the flag through
 * TakeDirty. Notify copies the owner and id under the lock and calls the owner outside it.
 * ApplyTexts reads the ids under the lock, then calls the setters.
 */
#include "common/ui/MControl.h"

#include "common/ui/MDialog.h"
#include "common/ui/Manager.h"

namespace corvatt::dui {

namespace {
// Starts at 1, so no control gets the member default 0. Because it is atomic, controls made on
// different threads still get distinct serials.
std::atomic<uint64_t> g_next_serial{1};
}  // namespace

MControl::MControl(std::string_view class_name) : m_class_name(class_name), m_serial(g_next_serial.fetch_add(1)) {}

MControl::~MControl() = default;

// One lock for every control, so a caller holding it can touch several controls consistently.
std::recursive_mutex& MControl::Lock() { return Manager::Instance().UiLock(); }

void MControl::Changed() {
    // The flag is set before waking the host, so a woken host finds it already true.
    m_dirty.store(true);
    Manager::Instance().WakeHost();
}

void MControl::Attach(MDialog* owner, int id, int style1, int style2) {
    std::lock_guard lock(Lock());
    m_owner = owner;
    m_id = id;
    m_style1 = style1;
    m_style2 = style2;
}

int MControl::GetId() const {
    std::lock_guard lock(Lock());
    return m_id;
}

int MControl::GetStyle1() const {
    std::lock_guard lock(Lock());
    return m_style1;
}

int MControl::GetStyle2() const {
    std::lock_guard lock(Lock());
    return m_style2;
}

void MControl::SetVisible(bool visible) {
    std::lock_guard lock(Lock());
    // Setting the same value returns early and does not wake the host; SetRect and SetEnabled do
    // the same.
    if (m_visible == visible) return;
    m_visible = visible;
    Changed();
}

bool MControl::IsVisible() const {
    std::lock_guard lock(Lock());
    return m_visible;
}

bool MControl::IsShown() const {
    std::lock_guard lock(Lock());
    // A parent chain is short; the depth cap guards against a cycle made by SetParentLayout.
    int depth = 0;
    // A control whose own flag is true still reports hidden when any ancestor page is hidden.
    // After 64 links the loop stops and reports shown.
    for (const MControl* c = this; c != nullptr && depth < 64; c = c->m_parent, ++depth) {
        if (!c->m_visible) return false;
    }
    return true;
}

void MControl::SetEnabled(bool enabled) {
    std::lock_guard lock(Lock());
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    Changed();
}

bool MControl::IsEnabled() const {
    std::lock_guard lock(Lock());
    return m_enabled;
}

void MControl::SetRect(Rect rect) {
    std::lock_guard lock(Lock());
    if (m_rect == rect) return;
    m_rect = rect;
    Changed();
}

void MControl::SetRect(int left, int top, int right, int bottom) { SetRect(Rect{left, top, right, bottom}); }

Rect MControl::GetRect() const {
    std::lock_guard lock(Lock());
    return m_rect;
}

void MControl::SetTooltip(std::string_view text) {
    std::lock_guard lock(Lock());
    m_tooltip = text;
    Changed();
}

std::string MControl::GetTooltip() const {
    std::lock_guard lock(Lock());
    return m_tooltip;
}

void MControl::UpdateControl() { Changed(); }

void MControl::SetParentLayout(MControl* parent) {
    std::lock_guard lock(Lock());
    // Walks up from the proposed parent. For example, if B is A's parent, B->SetParentLayout(A)
    // finds B and is refused with no change. A nullptr parent is always accepted.
    for (const MControl* c = parent; c != nullptr; c = c->m_parent) {
        if (c == this) return;  // would make a cycle
    }
    m_parent = parent;
    Changed();
}

MControl* MControl::GetParentLayout() const {
    std::lock_guard lock(Lock());
    return m_parent;
}

void MControl::SetTextId(int text_id) {
    std::lock_guard lock(Lock());
    // Storing an id changes nothing on screen until ApplyTexts, so Changed() is not called.
    m_text_id = text_id;
}

int MControl::GetTextId() const {
    std::lock_guard lock(Lock());
    return m_text_id;
}

void MControl::SetTooltipId(int text_id) {
    std::lock_guard lock(Lock());
    m_tooltip_id = text_id;
}

int MControl::GetTooltipId() const {
    std::lock_guard lock(Lock());
    return m_tooltip_id;
}

void MControl::SetAccessibleName(std::string_view text) {
    std::lock_guard lock(Lock());
    m_accessible_name = text;
    Changed();
}

std::string MControl::GetAccessibleName() const {
    std::lock_guard lock(Lock());
    return m_accessible_name;
}

void MControl::SetAccessibleTextId(int text_id) {
    std::lock_guard lock(Lock());
    m_accessible_id = text_id;
}

void MControl::SetAccessibleItemName(std::string_view text) {
    std::lock_guard lock(Lock());
    m_accessible_item_name = text;
    Changed();
}

std::string MControl::GetAccessibleItemName() const {
    std::lock_guard lock(Lock());
    return m_accessible_item_name;
}

void MControl::SetAccessibleItemTextId(int text_id) {
    std::lock_guard lock(Lock());
    m_accessible_item_id = text_id;
}

void MControl::ApplyTexts(const TextLookup& lookup) {
    // The lookup is called without the UI lock held. A zero id or an empty lookup keeps the
    // current text.
    const int id = GetTooltipId();
    if (id != 0 && lookup) SetTooltip(lookup(id));
    int accessible_id, item_id;
    {
        std::lock_guard lock(Lock());
        accessible_id = m_accessible_id;
        item_id = m_accessible_item_id;
    }
    if (accessible_id != 0 && lookup) SetAccessibleName(lookup(accessible_id));
    if (item_id != 0 && lookup) SetAccessibleItemName(lookup(item_id));
}

int MControl::Notify(int event, intptr_t param) {
    MDialog* owner;
    int id;
    {
        std::lock_guard lock(Lock());
        owner = m_owner;
        id = m_id;
    }
    // A control that was never attached sends nothing and returns 0.
    if (owner == nullptr) return 0;
    return owner->OnMessage(id, event, param);
}

// Reads and clears the flag in one step, so a Changed() that comes after the exchange stays set
// for the next call. The flag starts true, so a new control is reported once.
bool MControl::TakeDirty() { return m_dirty.exchange(false); }

}  // namespace corvatt::dui
