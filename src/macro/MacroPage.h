#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "common/ui/CRecordList.h"
#include "macro/MacroRecorder.h"
#include "pages/Page.h"
#include "pages/PageHost.h"

namespace corvatt {

class RecordEditDlg;
namespace dui {
class MacroList;
class MEdit;
}  // namespace dui

// The macro page: the macro library (list, new, delete, rename, delay and play settings), the
// recorder behind the Record button and the event editor under the event list.
//
// Threads: everything runs on the window's thread except Reload, ClosePopups and OnLinkLost,
// which may come from the worker. The recorder's state is guarded by one lock, so a stop from
// the worker never overlaps a key being recorded on the window's thread.
class MacroPage : public Page {
public:
    // Control ids.
    static constexpr int kLayout = 53;
    static constexpr int kTitle = 152;
    static constexpr int kListTitle = 154;
    static constexpr int kMacroList = 156;
    static constexpr int kNewMacro = 157;
    static constexpr int kDeleteMacro = 158;
    static constexpr int kEventsTitle = 160;
    static constexpr int kEventsBackground = 161;
    static constexpr int kSettingsBackground = 162;
    static constexpr int kNumberHeading = 163;
    static constexpr int kEventHeading = 164;
    static constexpr int kTypeHeading = 165;
    static constexpr int kEventList = 166;
    static constexpr int kInsert = 167;
    static constexpr int kDeleteEvent = 168;
    static constexpr int kDeleteAll = 169;
    static constexpr int kStatusLine = 170;
    static constexpr int kEditRow = 171;
    static constexpr int kRecord = 172;
    static constexpr int kDelayTitle = 173;
    static constexpr int kDelayNone = 174;
    static constexpr int kDelayRecorded = 175;
    static constexpr int kDelayFixed = 176;
    static constexpr int kDelayUnit = 177;
    static constexpr int kFixedDelay = 178;
    static constexpr int kPlayTitle = 180;
    static constexpr int kPlayHeld = 181;
    static constexpr int kPlayToggle = 182;
    static constexpr int kPlayCount = 183;
    static constexpr int kRepeatCount = 184;
    static constexpr int kKindLabel = 185;
    static constexpr int kKind = 186;
    static constexpr int kValue = 187;
    static constexpr int kMouseButton = 188;
    static constexpr int kValueLabel = 189;
    static constexpr int kMoveUp = 190;
    static constexpr int kMoveDown = 191;
    // The button page's macro box, kept in step with the macro list.
    static constexpr int kButtonPageMacroBox = 77;

    // Window messages of the three pop-up menus and their commands.
    static constexpr unsigned kMsgMacroMenu = 1709;
    static constexpr unsigned kMsgInsertMenu = 1710;
    static constexpr unsigned kMsgMoveMenu = 1711;
    static constexpr unsigned kMacroImport = 101;
    static constexpr unsigned kMacroExport = 102;
    static constexpr unsigned kLibraryImport = 105;
    static constexpr unsigned kLibraryExport = 106;
    static constexpr unsigned kInsertKey = 101;
    static constexpr unsigned kInsertDelay = 103;
    static constexpr unsigned kInsertLeftClick = 105;
    static constexpr unsigned kInsertMiddleClick = 106;
    static constexpr unsigned kInsertRightClick = 107;
    static constexpr unsigned kMoveToTop = 100;
    static constexpr unsigned kMoveUpOne = 101;
    static constexpr unsigned kMoveDownOne = 102;
    static constexpr unsigned kMoveToBottom = 103;
    static constexpr unsigned kMoveDeleteAll = 104;

    // Kinds of the kind box (its item data).
    static constexpr int kKindMouse = 1;
    static constexpr int kKindKey = 2;
    static constexpr int kKindDelay = 3;

    // The item count from which the insert menu is refused.
    static constexpr int kInsertLimit = 200;
    static constexpr int kMinDelay = 1;
    static constexpr int kMaxDelay = 10000;

    // The key dialog as the page runs it: returns true when confirmed, with the key's code and
    // name. Tests may replace it.
    using KeyDialog = std::function<bool(uint32_t& code, std::string& name)>;

    // ticks: the 32-bit millisecond tick count (a virtual clock in tests).
    explicit MacroPage(PageHost& host, MacroRecorder::TickSource ticks = {});
    ~MacroPage() override;

    PageRoute Route() const override { return PageRoute::kMacros; }
    int LayoutId() const override { return kLayout; }
    void CreateControls(dui::MControl* layout) override;
    int OnPageMessage(int id, int event, intptr_t param) override;
    void Reload(SettingsScope scope) override;
    void ApplyTexts() override;
    void ClosePopups() override;
    void OnLinkLost() override;
    bool OnCapturedKey(int capture_mode, const CapturedKey& key) override;
    bool OnWindowMessage(unsigned msg, std::uintptr_t wparam, intptr_t lparam, intptr_t& result) override;

    // The library.
    void FillMacroLists();
    void LoadMacro(int macro_id);
    void NewMacro();
    void DeleteMacro();
    void RenameMacro();
    void StoreMacroSettings();
    void StoreRecordList();
    void DeleteAllEvents();
    // The selected macro's id, 0 when none is selected.
    int SelectedMacro() const;

    // The recorder.
    void ToggleRecording();
    bool IsRecording() const;

    // The editor.
    void ShowEditRow();
    void InsertEvents(unsigned command);
    void SetKeyDialog(KeyDialog dialog) { m_key_dialog = std::move(dialog); }

private:
    dui::MacroList* MacroList() const;
    dui::CRecordList* EventList() const;
    dui::MEdit* Edit(int id) const;
    dui::MControl* Control(int id) const;
    void CreateLibraryControls(dui::MControl* layout);
    void CreateEventControls(dui::MControl* layout);
    void CreateSettingsControls(dui::MControl* layout);
    void CreateEditRow(dui::MControl* layout);
    void ApplyTypeNames();
    void ShowCaptureNote();

    // Library handlers.
    void OnDelayChoice(int id);
    void OnPlayChoice(int id);
    void OnFixedDelayDone();
    void OnRepeatCountDone();
    void ShowMacroMenu();
    // A command of the macro menu: the file dialog, then the import or export.
    void RunMacroMenuCommand(unsigned command);
    // Tells the other pages that the library changed (this page's lists are right already).
    void AnnounceLibraryChange();
    bool Checked(int radio) const;
    // Fills the lists; the caller holds the recorder lock.
    void FillMacroListsLocked();

    // Recorder (the lock held).
    void StartRecordingLocked();
    void StopRecordingLocked();
    void ShowRecordingState(bool recording);
    void AppendRecord(const dui::RecordItem& item);

    // Editor handlers.
    void OnKindChosen();
    void OnValueFocus();
    void OnValueDone();
    void OnMouseButtonChosen();
    void DeleteEvent();
    void Move(unsigned command);
    void OpenInsertMenu();
    void OpenMoveMenu();
    bool RunKeyDialog(uint32_t& code, std::string& name);
    int CurrentKind() const;

    PageHost& m_host;
    MacroRecorder m_recorder;
    // Guards the recorder and the list while recording.
    mutable std::recursive_mutex m_record_mutex;
    // Set while the page itself announces a library change.
    bool m_own_change = false;
    // The key taken by the value field's capture.
    CapturedKey m_captured;
    bool m_value_capture = false;
    KeyDialog m_key_dialog;
    // The key dialog while it runs (its keys come through the page's capture).
    RecordEditDlg* m_open_dialog = nullptr;
};

}  // namespace corvatt
