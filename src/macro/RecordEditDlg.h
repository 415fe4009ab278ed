#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "common/ui/MDialog.h"
#include "common/ui/Types.h"
#include "platform/KeyTranslation.h"

namespace corvatt {

// The key insert dialog: one key field filled by a key capture of its own, OK and close.
// The capture is started and stopped through the functions given; the keys it takes come in
// through TakeKey.
class RecordEditDlg : public dui::MDialog {
public:
    static constexpr const char* kWindowName = "RecordEditDlg";
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 150;

    static constexpr int kCaption = 31;
    static constexpr int kClose = 32;
    static constexpr int kLabel = 33;
    static constexpr int kKeyField = 34;
    static constexpr int kOk = 35;
    static constexpr int kKeyFieldLength = 10;

    struct Capture {
        std::function<void()> start;
        std::function<void()> stop;
    };

    RecordEditDlg(dui::TextLookup text, Capture capture);

    // Creates the dialog centred over owner and runs it. True when it was confirmed with a key;
    // then code and name hold the key.
    bool Run(dui::MWindow* owner);

    // A key of the dialog's capture: kept and shown when it has a name. False when no capture
    // runs.
    bool TakeKey(const CapturedKey& key);
    uint32_t KeyCode() const { return m_code; }
    const std::string& KeyName() const { return m_name; }

    void InitUI() override;
    int OnMessage(int id, int event, intptr_t param) override;
    bool OnEscape() override { return OnMessage(kClose, dui::kEventClick, 0) != 0; }

private:
    void StopCapture();

    dui::TextLookup m_text;
    Capture m_capture;
    bool m_capturing = false;
    uint32_t m_code = 0;
    std::string m_name;
};

}  // namespace corvatt
