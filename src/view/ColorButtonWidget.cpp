/*
 * Paints three small controls: colour swatch buttons, a round help button and passive filled
 * areas. The two buttons inherit ButtonWidget's click, key and accessibility handling. AreaWidget
 * is a plain ControlWidget that ignores the mouse. Model colours are RGB and go through RgbToArgb
 * before FromArgb.
 */
#include "view/ColorButtonWidget.h"

#include <QAccessibleActionInterface>
#include <QPainter>
#include <QToolTip>

#include "common/ui/CArea.h"
#include "common/ui/CColorButton.h"
#include "common/ui/Types.h"
#include "view/Theme.h"

namespace corvatt::view {

void ColorButtonWidget::Paint(QPainter& painter) {
    const auto& button = static_cast<const dui::CColorButton&>(Control());
    // The diameter is the smaller side less 2, centred; a 24x24 widget gives 22.
    const double d = std::min(width(), height()) - 2.0;
    const QRectF outer((width() - d) / 2, (height() - d) / 2, d, d);
    const bool checked = button.GetCheck();
    // The ring is drawn when checked (accent, 2 pixels, solid). Otherwise it is drawn when hovered
    // or focused (muted, 1 pixel), and it is dotted when focus alone calls for it.
    if (checked || Hovered() || hasFocus()) {
        painter.setPen(QPen(checked ? theme::Accent() : theme::TextMuted(), checked ? 2 : 1,
                            hasFocus() && !checked ? Qt::DotLine : Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(outer.adjusted(1, 1, -1, -1));
    }
    // The swatch is inset by 16% of the diameter, at least 3 pixels; a diameter of 22 gives 3.52.
    const double inset = std::max(3.0, d * 0.16);
    painter.setPen(QPen(theme::Border(), 1));
    painter.setBrush(theme::FromArgb(dui::RgbToArgb(button.GetColor())));
    painter.drawEllipse(outer.adjusted(inset, inset, -inset, -inset));
    // A disabled swatch is dimmed by translucent black over the whole circle, ring included.
    if (!button.IsEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 120));
        painter.drawEllipse(outer);
    }
}

void ColorButtonWidget::AddAccessibleState(QAccessible::State& state) const {
    state.checkable = true;
    state.checked = static_cast<const dui::CColorButton&>(Control()).GetCheck();
}

QStringList ColorButtonWidget::AccessibleActions() const { return {QAccessibleActionInterface::toggleAction()}; }

void HelpButtonWidget::Paint(QPainter& painter) {
    const double d = std::min(width(), height()) - 2.0;
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    const bool hot = Hovered() || hasFocus();
    painter.setPen(QPen(hot ? theme::Accent() : theme::TextMuted(), 1.4));
    painter.setBrush(hot ? theme::SurfaceHover() : Qt::NoBrush);
    painter.drawEllipse(circle);
    // The glyph size is 62% of the diameter, at least 9; a diameter of 22 gives 13.
    painter.setFont(theme::Font({}, std::max(9, static_cast<int>(d * 0.62)), true));
    painter.setPen(hot ? theme::Accent() : theme::TextMuted());
    painter.drawText(circle, Qt::AlignCenter, QStringLiteral("?"));
}

void HelpButtonWidget::Clicked(QPoint pos) {
    // Shows the help text at the click point as well as on hover, then still delivers the model
    // click.
    if (!toolTip().isEmpty()) QToolTip::showText(mapToGlobal(pos), toolTip(), this);
    ButtonWidget::Clicked(pos);
}

AreaWidget::AreaWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    // Areas ignore the mouse, so clicks fall through to controls beneath them.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void AreaWidget::Paint(QPainter& painter) {
    const auto& area = static_cast<const dui::CArea&>(Control());
    painter.setPen(QPen(theme::Border(), 1));
    painter.setBrush(theme::FromArgb(dui::RgbToArgb(area.GetColor())));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A round area is a circle on the smaller side, centred; otherwise a rectangle with 8-pixel
    // corners.
    if (area.IsRound()) {
        const double d = std::min(r.width(), r.height());
        painter.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    } else {
        painter.drawRoundedRect(r, 8, 8);
    }
}

}  // namespace corvatt::view
