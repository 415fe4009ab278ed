/*
 * Builds and runs the program's modal message box. InitUI places the caption, the message and the
 * buttons for the chosen style. OnMessage ends the dialog with a result code for each button, and
 * OnEscape turns Escape into one of those clicks. ShowMessage creates the window, centres it, runs
 * it modally and destroys it before returning the result.
 */
#include "app/CUIMessageBox.h"

#include "app/Localisation.h"
#include "common/ui/MButton.h"
#include "common/ui/MText.h"
#include "common/ui/Messages.h"
#include "common/ui/Types.h"
#include "lang/Language.h"

namespace corvatt {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kFontSize = 16;
}  // namespace

CUIMessageBox::CUIMessageBox(std::string caption, std::string text, int style)
    : m_caption(std::move(caption)), m_text(std::move(text)), m_style(style) {}

void CUIMessageBox::InitUI() {
    LoadBKImage("bk_prompt.png");
    SetBackMode(1, 30);
    const int w = kWidth;
    const int h = kHeight;

    // The caption gets a 30-pixel band at the top. The message fills the area between that band
    // and the button row: at 430 x 230 that is y 50 to 180.
    auto* caption = Create<dui::MText>(kCaptionText, {20, 15, w - 20, 45}, m_caption);
    caption->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignSingleLine);
    auto* text = Create<dui::MText>(kMessageText, {20, 50, w - 20, h - 50}, m_text);
    text->SetAlignment(dui::kAlignCenter | dui::kAlignVCenter | dui::kAlignWordBreak);
    for (auto* label : {caption, text}) {
        label->SetTextColor(kWhite);
        label->SetFont(kFontSize);
    }

    // Each button keeps its text id alongside the current language text and uses the same image,
    // colour and font.
    auto make_button = [this](int id, dui::Rect rect, int text_id) {
        auto* button = Create<dui::MButton>(id, rect, GetLanguageText(text_id));
        button->SetTextId(text_id);
        button->SetImage("img_button.png");
        button->SetTextColor(kWhite);
        button->SetFont(kFontSize);
    };
    if (m_style == kStyleOk) {
        // A lone button spans the width less 60 pixels on each side, so x runs from 60 to 370.
        make_button(kConfirmButton, {60, h - 50, w - 60, h - 14}, TextId(20));
    } else if (m_style == kStyleOkCancel) {
        // The two 100-pixel buttons sit 20 pixels either side of the centre: at width 430, x runs
        // 95 to 195 and 235 to 335.
        make_button(kConfirmButton, {w / 2 - 120, h - 50, w / 2 - 20, h - 14}, TextId(23));
        make_button(kCancelButton, {w / 2 + 20, h - 50, w / 2 + 120, h - 14}, TextId(25));
    }
}

int CUIMessageBox::OnMessage(int id, int event, intptr_t /*param*/) {
    // Only clicks are handled. Anything else returns 0 and is left to default handling.
    if (event != dui::kEventClick) return 0;
    if (id == kConfirmButton) {
        EndDialog(kResultOk);
        return 1;
    }
    if (id == kCancelButton) {
        EndDialog(kResultCancel);
        return 1;
    }
    return 0;
}

bool CUIMessageBox::OnEscape() {
    // Escape goes through OnMessage, so the dialog ends with the same result a click on that
    // button would give.
    if (m_style == kStyleOkCancel) return OnMessage(kCancelButton, dui::kEventClick, 0) != 0;
    if (m_style == kStyleOk) return OnMessage(kConfirmButton, dui::kEventClick, 0) != 0;
    return false;
}

int ShowMessage(const std::string& text, dui::MWindow* owner, const std::string& caption, int style) {
    CUIMessageBox box(caption, text, style);
    // The base class is named explicitly because this class's Create<T> makes controls, not the
    // window. If creation fails, 0 is returned and nothing is shown.
    if (!box.MWindow::Create(owner, "MWindow", dui::WS_POPUP, {0, 0, CUIMessageBox::kWidth, CUIMessageBox::kHeight},
                             CUIMessageBox::kWindowName, dui::WS_EX_TOOLWINDOW)) {
        return 0;
    }
    box.SetDisplayTitle(caption);
    box.SetTopMost(true);
    box.CenterWindow();
    const int result = box.ShowModal(true);
    // The window is destroyed before returning, so the box lives only for this call.
    box.DestroyWindow();
    return result;
}

}  // namespace corvatt
