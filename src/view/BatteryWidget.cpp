/*
 * Paints a battery gauge for a BatteryCtrl model: an outline with a terminal nub, a fill in
 * proportion to the shown level and coloured by threshold, and the percentage to the right. The
 * widget is transparent to the mouse, so clicks reach whatever lies beneath it.
 */
#include "view/BatteryWidget.h"

#include <QPainter>

#include "common/ui/BatteryCtrl.h"
#include "view/Theme.h"

namespace corvatt::view {

BatteryWidget::BatteryWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void BatteryWidget::Paint(QPainter& painter) {
    const auto& battery = static_cast<const dui::BatteryCtrl&>(Control());
    // The outline is the widget height less a 2-pixel margin on each side, capped at 16, and keeps
    // a 1.9 width ratio; a 30-pixel-tall widget gives a 16 by 30.4 body.
    const double h = std::min(height() - 4.0, 16.0);
    const double w = h * 1.9;
    const QRectF body(2, height() / 2.0 - h / 2, w, h);
    painter.setPen(QPen(theme::TextMuted(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::TextMuted());
    // The nub starts 1 pixel past the body, is h/2.5 tall and is centred on the body (its top is
    // h/5 above the centre).
    painter.drawRoundedRect(QRectF(body.right() + 1, body.center().y() - h / 5, 2.5, h / 2.5), 1, 1);
    const int level = battery.GetShownLevel();
    if (battery.IsKnown()) {
        // A level of 15 or less is drawn as danger, 16 to 35 amber, and above 35 ok; a level of 20
        // paints amber.
        const QColor fill = level <= 15 ? theme::Danger() : level <= 35 ? QColor(0xf0, 0xb4, 0x29) : theme::Ok();
        painter.setBrush(fill);
        const QRectF inner = body.adjusted(2.5, 2.5, -2.5, -2.5);
        // The fill width scales the inner rectangle by level/100, so a level of 50 fills half of
        // it.
        painter.drawRoundedRect(QRectF(inner.left(), inner.top(), inner.width() * level / 100.0, inner.height()), 1.5,
                                1.5);
    }
    painter.setFont(theme::Font({}, 13));
    painter.setPen(theme::Text());
    // An unknown level shows a dash and no fill.
    const QString text = battery.IsKnown() ? QStringLiteral("%1%").arg(level) : QStringLiteral("--");
    painter.drawText(QRectF(body.right() + 8, 0, width() - body.right() - 8, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace corvatt::view
