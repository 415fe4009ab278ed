/*
 * Keeps the macro rows in a vector with one selected index, guarded by the control's lock, and
 * calls Changed() after every edit. Inserts, deletes and moves shift m_select so it stays on the
 * same row, while SwapItems leaves it on the same index. The user-input paths (ActivateItem,
 * RightClick and DropItem) select the row while holding the lock. They then release it and call
 * Notify with the row's index.
 */
#include "common/ui/CRecordList.h"

#include <algorithm>

namespace corvatt::dui {

void CRecordList::DeleteAllItems() {
    std::lock_guard lock(Lock());
    m_items.clear();
    m_select = -1;
    Changed();
}

int CRecordList::InsertString(int index, const RecordItem& item) {
    std::lock_guard lock(Lock());
    // Any index outside 0..size, including -1, becomes size, so the row is appended.
    if (index < 0 || index > static_cast<int>(m_items.size())) index = static_cast<int>(m_items.size());
    m_items.insert(m_items.begin() + index, item);
    // Keeps the selection on its row: a selection of 2 with an insert at 1 becomes 3. A selection
    // of -1 is never touched, because index is at least 0 here.
    if (m_select >= index) ++m_select;
    Changed();
    return index;
}

bool CRecordList::DeleteItem(int index) {
    std::lock_guard lock(Lock());
    if (!Valid(index)) return false;
    m_items.erase(m_items.begin() + index);
    if (m_select == index) {
        m_select = -1;
    } else if (m_select > index) {
        --m_select;
    }
    Changed();
    return true;
}

bool CRecordList::SwapItems(int a, int b) {
    std::lock_guard lock(Lock());
    if (!Valid(a) || !Valid(b)) return false;
    // The selection stays on its index, so after the swap it marks the other row.
    std::swap(m_items[a], m_items[b]);
    Changed();
    return true;
}

bool CRecordList::MoveToTop(int index) {
    std::lock_guard lock(Lock());
    if (!Valid(index)) return false;
    // Rows A B C D with index 2 become C A B D, and the rows that were above it each move down
    // one.
    std::rotate(m_items.begin(), m_items.begin() + index, m_items.begin() + index + 1);
    if (m_select == index)
        m_select = 0;
    else if (m_select >= 0 && m_select < index)
        ++m_select;
    Changed();
    return true;
}

bool CRecordList::MoveToBottom(int index) {
    std::lock_guard lock(Lock());
    if (!Valid(index)) return false;
    // Rows A B C D with index 1 become A C D B, and the rows after it each move up one.
    std::rotate(m_items.begin() + index, m_items.begin() + index + 1, m_items.end());
    const int last = static_cast<int>(m_items.size()) - 1;
    if (m_select == index)
        m_select = last;
    else if (m_select > index)
        --m_select;
    Changed();
    return true;
}

int CRecordList::GetItemCount() const {
    std::lock_guard lock(Lock());
    return static_cast<int>(m_items.size());
}

int CRecordList::GetEventCount() const {
    std::lock_guard lock(Lock());
    // Only type 1 rows are delays, and every other type value counts as an event.
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const RecordItem& r) { return r.type != kDelayType; }));
}

std::vector<RecordItem> CRecordList::GetItems() const {
    std::lock_guard lock(Lock());
    return m_items;
}

bool CRecordList::SetSelectItem(int index) {
    std::lock_guard lock(Lock());
    if (index != -1 && !Valid(index)) return false;
    m_select = index;
    Changed();
    return true;
}

int CRecordList::GetSelectItem() const {
    std::lock_guard lock(Lock());
    return m_select;
}

bool CRecordList::GetRecordInfo(int index, RecordItem& item) const {
    std::lock_guard lock(Lock());
    if (!Valid(index)) return false;
    item = m_items[index];
    return true;
}

uint32_t CRecordList::GetRecrodTimeStamp(int index) const {
    std::lock_guard lock(Lock());
    return Valid(index) ? m_items[index].time_stamp : 0;
}

bool CRecordList::SetRecordInfo(int index, const RecordItem& item) {
    std::lock_guard lock(Lock());
    if (!Valid(index)) return false;
    m_items[index] = item;
    Changed();
    return true;
}

int CRecordList::SetRecordInfo(uint32_t time_stamp, int type, std::string_view text, int value) {
    std::lock_guard lock(Lock());
    int changed = 0;
    for (RecordItem& item : m_items) {
        // Every row matching both the time stamp and the type changes, duplicates included.
        // Changed() runs only if at least one row did.
        if (item.time_stamp != time_stamp || item.type != type) continue;
        item.text = text;
        item.value = value;
        ++changed;
    }
    if (changed > 0) Changed();
    return changed;
}

int CRecordList::Send(int index, int event) {
    {
        std::lock_guard lock(Lock());
        if (!IsEnabled() || !IsShown() || !Valid(index)) return 0;
        m_select = index;
        Changed();
    }
    // Notify runs after the lock is released, so the handler can call back into the list.
    return Notify(event, index);
}

void CRecordList::SetTypeName(int type, std::string_view name) {
    std::lock_guard lock(Lock());
    if (type < 0 || type >= kTypeCount) return;
    m_type_names[type] = name;
    Changed();
}

std::string CRecordList::GetTypeName(int type) const {
    std::lock_guard lock(Lock());
    return type >= 0 && type < kTypeCount ? m_type_names[type] : std::string();
}

void CRecordList::SetRecording(bool recording) {
    std::lock_guard lock(Lock());
    m_recording = recording;
    Changed();
}

bool CRecordList::IsRecording() const {
    std::lock_guard lock(Lock());
    return m_recording;
}

int CRecordList::DropItem(int from, int to) {
    int now;
    {
        std::lock_guard lock(Lock());
        const int count = static_cast<int>(m_items.size());
        if (!IsEnabled() || !IsShown() || !Valid(from) || to < 0 || to > count) return 0;
        // When to is past from, the gap shifts up one once the row is lifted out. With rows A B C
        // D, from 0 and to 3 give now 2 and B C A D. From 3 and to 1 give now 1 and A D B C. From
        // 1 with to 1 or 2 gives now 1, which returns 0.
        now = to > from ? to - 1 : to;
        if (now == from) return 0;
        if (now > from) {
            std::rotate(m_items.begin() + from, m_items.begin() + from + 1, m_items.begin() + now + 1);
        } else {
            std::rotate(m_items.begin() + now, m_items.begin() + from, m_items.begin() + from + 1);
        }
        m_select = now;
        Changed();
    }
    return Notify(kEventDropped, now);
}

int CRecordList::ActivateItem(int index) { return Send(index, kEventClick); }
int CRecordList::RightClick(int index) { return Send(index, kEventSecondary); }

}  // namespace corvatt::dui
