/*
 * Paints CCheckButton models as a check or radio indicator, or as a toggle push button, and
 * reports their checked state to accessibility. CheckButtonWidget draws a box or a circle with the
 * title beside it. ToggleButtonWidget reuses ButtonWidget's state image, or draws a flat rounded
 * button filled with the accent when checked. Both inherit ButtonWidget's click and key handling,
 * so the check itself changes only in the model's Click.
 */
#include "view/CheckButtonWidget.h"

#include <QAccessibleActionInterface>

#include <QPainter>
#include <QPainterPath>

#include "common/ui/CCheckButton.h"
#include "view/TextWidget.h"
#include "view/Theme.h"

namespace corvatt::view {

CheckButtonWidget::CheckButtonWidget(dui::MControl& control, QWidget* parent) : ButtonWidget(control, parent) {}

void CheckButtonWidget::Paint(QPainter& painter) {
    const auto& button = static_cast<const dui::CCheckButton&>(Control());
    // The radio click mode picks both the circle shape here and the RadioButton role.
    const bool radio = button.GetClickMode() == dui::CCheckButton::ClickMode::kRadio;
    const bool checked = button.GetCheck();
    const bool enabled = button.IsEnabled();
    const QColor accent = enabled ? theme::Accent() : theme::TextMuted();
    // The indicator is 18 pixels or the widget height less 4, whichever is smaller; it sits 1.5
    // pixels from the left and is centred vertically.
    const double d = std::min(18.0, height() - 4.0);
    const QRectF box(1.5, (height() - d) / 2, d, d);
    // The border is the accent when checked, the text colour when hovered and enabled, and muted
    // otherwise.
    painter.setPen(QPen(checked ? accent : Hovered() && enabled ? theme::Text() : theme::TextMuted(), 1.5));
    // A checked box is filled solid with the accent; a radio keeps the light background and gets
    // an inner dot instead.
    painter.setBrush(checked && !radio ? accent : theme::Background().lighter(115));
    if (radio) {
        painter.drawEllipse(box);
        if (checked) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            // The dot radius is a quarter of the diameter, so an 18-pixel circle gets a 9-pixel
            // dot.
            painter.drawEllipse(box.center(), d * 0.25, d * 0.25);
        }
    } else {
        painter.drawRoundedRect(box, 4, 4);
        if (checked) {
            // The tick's points are fractions of d, so the tick scales with the box. It is stroked
            // in the background colour so it shows against the accent fill.
            QPainterPath tick;
            tick.moveTo(box.left() + d * 0.24, box.top() + d * 0.52);
            tick.lineTo(box.left() + d * 0.43, box.top() + d * 0.70);
            tick.lineTo(box.left() + d * 0.77, box.top() + d * 0.32);
            painter.setPen(QPen(theme::Background(), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    }
    // The title starts 10 pixels past the indicator; an 18-pixel box gives a 28-pixel indent.
    TextWidget::DrawTitle(painter, rect().adjusted(static_cast<int>(d) + 10, 0, 0, 0), button);
}

void ToggleButtonWidget::Paint(QPainter& painter) {
    const auto& button = static_cast<const dui::CCheckButton&>(Control());
    const bool checked = button.GetCheck();
    // Over a state image, the check shows as a 2-pixel accent ring inset by 1 pixel.
    if (!DrawImage(painter)) {
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Checked buttons start from the accent; a press darkens the fill, and hover lightens it
        // on an enabled button.
        QColor fill = checked ? theme::Accent() : theme::SurfaceHover();
        if (Pressed())
            fill = fill.darker(130);
        else if (Hovered() && button.IsEnabled())
            fill = fill.lighter(120);
        painter.setPen(QPen(checked || Hovered() ? theme::Accent() : theme::Border(), 1));
        painter.setBrush(fill);
        const double radius = std::min(8.0, r.height() / 2);
        painter.drawRoundedRect(r, radius, radius);
    } else if (checked) {
        painter.setPen(QPen(theme::Accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
    // Checked text uses the background colour so it reads on the accent fill; passing null leaves
    // the colour to DrawTitle.
    const QColor text = checked ? theme::Background() : theme::Text();
    TextWidget::DrawTitle(painter, rect().adjusted(8, 0, -8, 0), button, checked ? &text : nullptr);
}

namespace {
// Shared by both widgets' AddAccessibleState.
bool Checked(const dui::MControl& control) { return static_cast<const dui::CCheckButton&>(control).GetCheck(); }
}  // namespace

QAccessible::Role CheckButtonWidget::AccessibleRole() const {
    const auto& button = static_cast<const dui::CCheckButton&>(Control());
    return button.GetClickMode() == dui::CCheckButton::ClickMode::kRadio ? QAccessible::RadioButton
                                                                         : QAccessible::CheckBox;
}

void CheckButtonWidget::AddAccessibleState(QAccessible::State& state) const {
    state.checkable = true;
    state.checked = Checked(Control());
}

// Only the toggle action is offered; ButtonWidget::DoAccessibleAction clicks for any name, so it
// toggles through the model's Click.
QStringList CheckButtonWidget::AccessibleActions() const { return {QAccessibleActionInterface::toggleAction()}; }

QAccessible::Role ToggleButtonWidget::AccessibleRole() const { return QAccessible::Button; }

void ToggleButtonWidget::AddAccessibleState(QAccessible::State& state) const {
    state.checkable = true;
    state.checked = Checked(Control());
}

QStringList ToggleButtonWidget::AccessibleActions() const {
    // Both actions lead to the same click.
    return {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()};
}

}  // namespace corvatt::view
