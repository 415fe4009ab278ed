/*
 * Stores the image name, background colour and the keep-aspect and fill flags of a picture
 * control. Every setter works under the control lock and calls Changed so that the view redraws.
 */
#include "common/ui/MPicture.h"

namespace corvatt::dui {

void MPicture::SetImage(std::string_view name) {
    std::lock_guard lock(Lock());
    // Unlike the other setters, an unchanged name returns without calling Changed.
    if (m_image == name) return;
    m_image = name;
    Changed();
}

std::string MPicture::GetImage() const {
    std::lock_guard lock(Lock());
    return m_image;
}

void MPicture::SetBkColor(uint32_t argb) {
    std::lock_guard lock(Lock());
    m_bk_color = argb;
    Changed();
}

uint32_t MPicture::GetBkColor() const {
    std::lock_guard lock(Lock());
    return m_bk_color;
}

void MPicture::SetKeepAspect(bool keep) {
    std::lock_guard lock(Lock());
    m_keep_aspect = keep;
    Changed();
}

bool MPicture::GetKeepAspect() const {
    std::lock_guard lock(Lock());
    return m_keep_aspect;
}

void MPicture::SetFill(bool fill) {
    std::lock_guard lock(Lock());
    m_fill = fill;
    Changed();
}

bool MPicture::GetFill() const {
    std::lock_guard lock(Lock());
    return m_fill;
}

}  // namespace corvatt::dui
