#pragma once

#include <string>
#include <string_view>

#include "common/ui/DListBox.h"

namespace corvatt::dui {

// The macro list: a DListBox whose selected row shows an edit image ("btn_more.png", the text
// given to CreateControl). Sends as DListBox, and:
//   (id, kEventMore, index)  the "more" button of the selected row was clicked (ClickMore)
class MacroList : public DListBox {
public:
    static constexpr const char* kClassName = "MacroList";
    static constexpr int kEventMore = 5;
    MacroList() : DListBox(kClassName) {}

    void SetEditImage(std::string_view name) {
        std::lock_guard lock(Lock());
        m_edit_image = name;
        Changed();
    }
    std::string GetEditImage() const {
        std::lock_guard lock(Lock());
        return m_edit_image;
    }
    void SetCreateText(std::string_view text) override { SetEditImage(text); }
    bool ModifyItemString(int index, std::string_view text) { return SetItemText(index, text); }
    // The user clicked the "more" button of a row: the row is selected, then notified.
    int ClickMore(int index) {
        {
            std::lock_guard lock(Lock());
            if (!IsEnabled() || !IsShown() || !InRange(index)) return 0;
            m_select = index;
            Changed();
        }
        return Notify(kEventMore, index);
    }

private:
    std::string m_edit_image;
};

}  // namespace corvatt::dui
