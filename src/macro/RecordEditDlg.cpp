/*
 * A modal dialog that captures one key for the macro editor. Focusing the key field clears the
 * held key and calls the capture's start callback. While capturing, the page passes keys in
 * through TakeKey, which shows each taken key in the read-only field. Losing focus, or Run
 * finishing, ends the capture through StopCapture. Run reports success only for a confirmed dialog
 * holding a nonzero key code.
 */
#include "macro/RecordEditDlg.h"

#include "common/ui/CImageButton.h"
#include "common/ui/MButton.h"
#include "common/ui/MEdit.h"
#include "common/ui/MText.h"
#include "common/ui/Messages.h"

namespace corvatt {

namespace {

constexpr int kTextClose = 5;
constexpr int kTextOk = 22;
// The label's text is fixed, not a language text.
constexpr const char* kLabelText = "按键";

}  // namespace

RecordEditDlg::RecordEditDlg(dui::TextLookup text, Capture capture)
    : m_text(std::move(text)), m_capture(std::move(capture)) {}

// Returns false at once when the window cannot be created, without starting any capture.
bool RecordEditDlg::Run(dui::MWindow* owner) {
    if (!MWindow::Create(owner, kWindowName, dui::WS_POPUP, {0, 0, kWidth, kHeight}, kWindowName,
                         dui::WS_EX_TOOLWINDOW)) {
        return false;
    }
    CenterWindow();
    // The key field has the focus from the start.
    SetFocusControl(kKeyField);
    if (auto* field = GetControl<dui::MEdit>(kKeyField)) {
        field->SetText(m_name);
        field->FocusIn();
    }
    const int result = ShowModal(true);
    // Stops a capture still running after the window closes with the field focused, so the stop
    // callback is never skipped.
    StopCapture();
    DestroyWindow();
    // A confirmed dialog whose field was emptied by refocusing (code 0) still counts as not
    // confirmed.
    return result == 1 && m_code != 0;
}

void RecordEditDlg::InitUI() {
    const int w = kWidth;
    Create<dui::MText>(kCaption, {16, 8, w - 48, 36});
    auto* close = Create<dui::CImageButton>(kClose, {w - 36, 8, w - 8, 36}, "sysbtn_close.png");
    close->SetTooltipId(kTextClose);
    // With no text lookup, the tooltip is left unset and the OK button gets an empty caption.
    if (m_text) close->SetTooltip(m_text(kTextClose));
    auto* label = Create<dui::MText>(kLabel, {24, 52, 96, 84}, kLabelText);
    label->SetAlignment(dui::kAlignLeft | dui::kAlignVCenter | dui::kAlignSingleLine);
    auto* field = Create<dui::MEdit>(kKeyField, {100, 52, w - 24, 84});
    field->SetMaxLength(kKeyFieldLength);
    field->SetReadOnly(true);
    field->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
    field->SetAccessibleName(kLabelText);
    auto* ok = Create<dui::MButton>(kOk, {w / 2 - 60, 100, w / 2 + 60, 136}, m_text ? m_text(kTextOk) : "");
    ok->SetTextId(kTextOk);
    ok->SetImage("img_button.png");
}

bool RecordEditDlg::TakeKey(const CapturedKey& key) {
    // Keys that arrive outside a capture, or that have no name, are refused. The false result
    // tells the caller the key was not taken.
    if (!m_capturing || key.name.empty()) return false;
    m_code = key.code;
    m_name = key.name;
    if (auto* field = GetControl<dui::MEdit>(kKeyField)) field->SetText(m_name);
    return true;
}

void RecordEditDlg::StopCapture() {
    // The flag keeps start and stop paired: stop runs once per start, however many times focus
    // loss and Run call this.
    if (!m_capturing) return;
    m_capturing = false;
    if (m_capture.stop) m_capture.stop();
}

int RecordEditDlg::OnMessage(int id, int event, intptr_t /*param*/) {
    switch (id) {
        case kKeyField:
            if (event == dui::kEventSetFocus) {
                // An emptied field holds no key: confirming it then inserts nothing.
                m_code = 0;
                m_name.clear();
                if (auto* field = GetControl<dui::MEdit>(kKeyField)) field->SetText("");
                // Ends any capture still running before calling start again, so two starts never
                // stack up.
                StopCapture();
                m_capturing = true;
                if (m_capture.start) m_capture.start();
                return 1;
            }
            if (event == dui::kEventKillFocus) {
                StopCapture();
                return 1;
            }
            return 0;
        case kOk:
            if (event != dui::kEventClick) return 0;
            DoOK();
            return 1;
        case kClose:
            if (event != dui::kEventClick) return 0;
            DoCancel();
            return 1;
        default: return 0;
    }
}

}  // namespace corvatt
