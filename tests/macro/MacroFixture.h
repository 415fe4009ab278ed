/*
 * A gtest fixture that also acts as the PageHost for a MacroPage. SetUp makes a temporary
 * directory, opens a settings database in it, creates a popup window, adds the button page's macro
 * combo box and then has the page build its controls. MacroWindow forwards the window's
 * notifications to that page. Host callbacks do not act: they record into the public members
 * (messages, captures, file_requests, library_changes), and LanguageText returns "T<id>" for any
 * id not set in texts. Helpers seed macros straight into the store and render list rows or stored
 * records as "text|type|value" strings, so tests can compare what is shown with what is stored.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/text/Text.h"
#include "common/ui/CIconButton.h"
#include "common/ui/CRadioButton.h"
#include "common/ui/CRecordList.h"
#include "common/ui/HeadlessHost.h"
#include "common/ui/MButton.h"
#include "common/ui/MComboBox.h"
#include "common/ui/MDialog.h"
#include "common/ui/MEdit.h"
#include "common/ui/MText.h"
#include "common/ui/MacroList.h"
#include "macro/MacroPage.h"
#include "pages/PageHost.h"
#include "store/ConfigStore.h"

namespace corvatt::testing {

// Routes every notification to the page, as the main window does.
class MacroWindow : public dui::MDialog {
public:
    int OnMessage(int id, int event, intptr_t param) override {
        // Without an attached page every notification is answered with 0.
        return page != nullptr ? page->OnPageMessage(id, event, param) : 0;
    }
    intptr_t OnWindowMessage(unsigned msg, uintptr_t wparam, intptr_t lparam, bool& handled) override {
        intptr_t result = 0;
        // handled is true only when a page exists and claims the message, and result stays 0
        // unless the page writes it.
        handled = page != nullptr && page->OnWindowMessage(msg, wparam, lparam, result);
        return result;
    }
    Page* page = nullptr;
};

// A settings database, a window with the button page's macro box (77) and the macro page on a
// virtual clock, and a host that records what the page asks of it.
class MacroFixture : public ::testing::Test, public PageHost {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvatt-macro-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the string's own buffer, so pattern then holds
        // the created directory's name. A failed ASSERT returns from SetUp early.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "db");
        ASSERT_TRUE(store.OpenDatabase(m_root.string() + "/", "corvatt_v1"));
        ASSERT_TRUE(window.Create(nullptr, "MWindow", dui::WS_POPUP, {0, 0, 1300, 788}, "Corvatt"));
        // The page is attached before any page control exists, so notifications raised while
        // CreateControls builds them already reach the page.
        window.page = &page;
        // The combo box is created here, before CreateControls, so that the page can find it on
        // the window by its id.
        window.Create<dui::MComboBox>(MacroPage::kButtonPageMacroBox, {0, 0, 100, 30});
        page.CreateControls(nullptr);
    }

    void TearDown() override {
        // The window goes first, then the database, and the directory is removed last. The
        // error_code overload keeps a failed removal from throwing out of TearDown.
        window.DestroyWindow();
        store.CloseDatabase();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    template <class T>
    T* Control(int id) {
        // Returns whatever GetControl yields for the id. The accessors below dereference it
        // without checking, so each expects its control to exist.
        return window.GetControl<T>(id);
    }
    dui::MacroList& Macros() { return *Control<dui::MacroList>(MacroPage::kMacroList); }
    dui::MComboBox& Box() { return *Control<dui::MComboBox>(MacroPage::kButtonPageMacroBox); }
    dui::CRecordList& Events() { return *Control<dui::CRecordList>(MacroPage::kEventList); }
    dui::MEdit& EditOf(int id) { return *Control<dui::MEdit>(id); }
    // Clicks a button as the user does (a disabled one does nothing).
    int Click(int id) { return Control<dui::MButton>(id)->Click(); }

    // A macro with n events (key down/up of "A" with 10 ms delays between them).
    int AddMacro(const std::string& name, int events = 0, int delay_type = 1) {
        // play_times is 1. delay_type defaults to 1 and can be changed by the caller.
        MacroData macro;
        macro.name = name;
        macro.play_times = 1;
        macro.delay_type = delay_type;
        const int id = store.AddMacro(macro);
        std::vector<MacroRecord> records;
        for (int i = 0; i < events; ++i) {
            MacroRecord record;
            record.macro_id = id;
            // Even indices are key-down records (type 2, "↓  A") and odd ones key-up (type 3, "↑
            // A"). Every record has value 0x41.
            record.type = i % 2 == 0 ? 2 : 3;
            record.record_index = i;
            record.value = 0x41;
            // delay_time is 1000 + i, so with two events the second record has 1001, which the
            // tests read back as its time_stamp.
            record.delay_time = 1000 + i;
            record.desc = i % 2 == 0 ? "↓  A" : "↑  A";
            records.push_back(record);
        }
        // A macro with no events stores no records at all.
        if (!records.empty()) store.AddMacroRecords(records);
        return id;
    }
    std::vector<MacroRecord> Stored(int macro_id) {
        std::vector<MacroRecord> records;
        store.GetMacroRecords(macro_id, records);
        return records;
    }
    // "text|type|value" of every event in the list.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (const auto& item : Events().GetItems())
            rows.push_back(text::Format("%s|%d|%d", item.text, item.type, item.value));
        return rows;
    }
    std::vector<std::string> StoredRows(int macro_id) {
        std::vector<std::string> rows;
        for (const auto& r : Stored(macro_id)) rows.push_back(text::Format("%s|%d|%d", r.desc, r.type, r.value));
        return rows;
    }
    static CapturedKey Key(uint32_t code, const std::string& name, bool pressed = true) {
        CapturedKey key;
        key.kind = CapturedKey::kKindKeyboard;
        key.direction = pressed ? CapturedKey::kPressed : CapturedKey::kReleased;
        key.code = code;
        key.name = name;
        return key;
    }

    // PageHost.
    dui::MDialog& Window() override { return window; }
    ConfigStore& Store() override { return store; }
    int CurrentProfile() const override { return 1; }
    DeviceDescription Description() const override { return {}; }
    DeviceInfoValues DeviceInfo() const override { return {}; }
    void QueueTask(DeviceTask) override {}
    void ShowSaveWait() override {}
    void ShowDpiNotice(int) override {}
    double LayoutScale() const override { return 1.0; }
    int DeviceType() const override { return device_type; }
    void SetPageSwitchingEnabled(bool enabled) override { page_switching = enabled; }
    std::string LanguageText(int id) const override {
        const auto found = texts.find(id);
        // An id missing from texts comes back as its number, for example 351 gives "T351". This is
        // why the tests expect names such as "T351 1".
        return found != texts.end() ? found->second : text::Format("T%d", id);
    }
    int ShowMessage(const std::string& text, const std::string& caption, int) override {
        // Each message is logged as "text|caption", and 1 is always returned whatever the style
        // argument says.
        messages.push_back(text + "|" + caption);
        return 1;
    }
    void MacroLibraryChanged() override {
        ++library_changes;
        // Counts the change and reloads the page's macro scope, so changes the page reports come
        // back into its own lists.
        page.Reload(SettingsScope::kMacros);
    }
    void StartKeyCapture(Page&, int mode) override { captures.push_back(text::Format("start %d", mode)); }
    void StopKeyCapture() override { captures.push_back("stop"); }
    bool KeyCaptureSeesOtherPrograms() const override { return sees_other_programs; }
    bool ChooseFile(const dui::FileDialogRequest& request, std::string& path) override {
        // Every request is recorded, including cancelled ones, so tests can count how often the
        // dialog was asked for.
        file_requests.push_back(request);
        if (file_answer.empty()) return false;
        path = file_answer;
        return true;
    }
    std::string TempPath(const std::string& name) const { return (m_root / name).string(); }

    dui::HeadlessHost host;
    ConfigStore store;
    MacroWindow window;
    // now is declared before page, so it is initialized first. The page's clock lambda reads it
    // atomically, and it starts at 5000.
    std::atomic<uint32_t> now{5000};
    MacroPage page{*this, [this] { return now.load(); }};

    std::map<int, std::string> texts;
    // Tests overwrite this to check limits that depend on the device type.
    int device_type = 102;
    bool page_switching = true;
    bool sees_other_programs = true;
    int library_changes = 0;
    std::vector<std::string> messages;
    std::vector<std::string> captures;
    std::vector<dui::FileDialogRequest> file_requests;
    std::string file_answer;  // empty: the dialog is cancelled

private:
    std::filesystem::path m_root;
};

}  // namespace corvatt::testing
