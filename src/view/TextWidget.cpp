/*
 * Draws an MControlFont title in its font, colour and alignment. DrawTitle is static so button
 * widgets can reuse it with their own colour and underline. The text widget itself lets mouse
 * events pass through.
 */
#include "view/TextWidget.h"

#include <QPainter>

#include "common/ui/MControlFont.h"
#include "view/Theme.h"

namespace corvatt::view {

TextWidget::TextWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void TextWidget::DrawTitle(QPainter& painter, const QRect& r, const dui::MControl& control,
                           const QColor* override_color, bool underline) {
    const auto& text = static_cast<const dui::MControlFont&>(control);
    painter.setFont(
        theme::Font(text.GetFontName(), text.GetFontSize(), text.IsBold(), underline || text.IsUnderline()));
    QColor color = override_color != nullptr ? *override_color : theme::FromArgb(text.GetTextColor());
    // Disabled controls draw at 45% of the colour's alpha, and this includes any override colour.
    if (!control.IsEnabled()) color.setAlphaF(color.alphaF() * 0.45f);
    painter.setPen(color);
    const QString title = theme::ToQt(text.GetTitle());
    const int flags = theme::TextFlags(text.GetAlignment());
    DrawFittedText(painter, QRectF(r), flags, title);
}

void TextWidget::Paint(QPainter& painter) { DrawTitle(painter, rect(), Control()); }

}  // namespace corvatt::view
