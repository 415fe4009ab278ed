/*
 * Paints an icon button. DrawImage supplies the background when it can; otherwise a rounded frame
 * is drawn, shaded by hover and press. The icon and then the title are drawn on top.
 */
#include "view/IconButtonWidget.h"

#include <QPainter>

#include "common/ui/CIconButton.h"
#include "view/TextWidget.h"
#include "view/Theme.h"

namespace corvatt::view {

void IconButtonWidget::Paint(QPainter& painter) {
    auto& button = static_cast<dui::CIconButton&>(Control());
    if (!DrawImage(painter)) {
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Hovered() ? theme::Accent() : theme::Border(), 1));
        painter.setBrush(Pressed()   ? theme::Surface().darker(110)
                         : Hovered() ? theme::SurfaceHover()
                                     : theme::Surface());
        painter.drawRoundedRect(r, 8, 8);
    }
    QRect text_area = rect().adjusted(10, 0, -10, 0);
    const QPixmap icon = theme::Image(button.GetIcon());
    // The icon side is the height minus 12, capped at 22. Example: a height of 30 gives an
    // 18-pixel icon at x 12, and the title starts at 38. A named icon that cannot be loaded is
    // replaced by an accent dot, and the title then starts at 30.
    const int side = std::min(height() - 12, 22);
    if (!icon.isNull() && side > 0) {
        painter.drawPixmap(QRect(12, (height() - side) / 2, side, side), icon);
        text_area.setLeft(12 + side + 8);
    } else if (!button.GetIcon().empty() && side > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::Accent());
        painter.drawEllipse(QRectF(14, (height() - 8) / 2.0, 8, 8));
        text_area.setLeft(30);
    }
    TextWidget::DrawTitle(painter, text_area, button);
}

}  // namespace corvatt::view
