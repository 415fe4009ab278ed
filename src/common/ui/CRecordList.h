#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/MControl.h"

namespace corvatt::dui {

// One row of the macro event list.
struct RecordItem {
    std::string text;
    int type = 0;  // 1 delay, 2 key down, 3 key up, 4 mouse down, 5 mouse up
    int value = 0;
    uint32_t time_stamp = 0;
    friend bool operator==(const RecordItem&, const RecordItem&) = default;
};

// The event list of a macro: rows in order, one selected.
//
// Sends:
//   (id, kEventClick, index)      the user selected a row (ActivateItem, also Up/Down)
//   (id, kEventSecondary, index)  right click on a row (RightClick; the row is selected first)
//   (id, kEventDropped, index)    a row was dragged to a new place (DropItem); index is where it
//                                 is now, and it is selected
class CRecordList : public MControl {
public:
    static constexpr const char* kClassName = "CRecordList";
    static constexpr int kDelayType = 1;
    static constexpr int kEventDropped = 31;
    CRecordList() : MControl(kClassName) {}

    void DeleteAllItems();
    // Inserts before index; -1 (or an index past the end) appends. Returns the row's index.
    // The selection stays on the same row.
    int InsertString(int index, const RecordItem& item);
    bool DeleteItem(int index);  // the selection is cleared when it was that row
    bool SwapItems(int a, int b);
    bool MoveToTop(int index);
    bool MoveToBottom(int index);
    int GetItemCount() const;
    // Rows that are not delays.
    int GetEventCount() const;
    std::vector<RecordItem> GetItems() const;

    bool SetSelectItem(int index);  // -1 clears
    int GetSelectItem() const;
    int GetSelectEvent() const { return GetSelectItem(); }

    bool GetRecordInfo(int index, RecordItem& item) const;
    uint32_t GetRecrodTimeStamp(int index) const;  // 0 when out of range
    bool SetRecordInfo(int index, const RecordItem& item);
    // Text and value of every row with the time stamp and type; returns how many changed.
    int SetRecordInfo(uint32_t time_stamp, int type, std::string_view text, int value);
    void Redraw() { UpdateControl(); }

    int ActivateItem(int index);
    int RightClick(int index);
    // The user dragged row from into the gap before row to (0..count). A drop where the row
    // already is changes nothing and sends nothing.
    int DropItem(int from, int to);

    // The word shown in the type column for a record type (1..5); empty when none was set.
    void SetTypeName(int type, std::string_view name);
    std::string GetTypeName(int type) const;
    // Keys are being recorded into the list: it is drawn as recording.
    void SetRecording(bool recording);
    bool IsRecording() const;

private:
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    int Send(int index, int event);

    static constexpr int kTypeCount = 6;

    std::vector<RecordItem> m_items;
    int m_select = -1;
    std::string m_type_names[kTypeCount];
    bool m_recording = false;
};

}  // namespace corvatt::dui
