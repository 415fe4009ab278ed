/*
 * Draws an MButton and passes its clicks to the model. Paint first tries the state image picked by
 * DrawImage; if no image loads, it draws a rounded flat button instead. Either way, the title is
 * drawn on top by TextWidget::DrawTitle. Mouse clicks, Space, Return, Enter and the accessible
 * action all end in Clicked. Clicked queues MButton::Click through Deliver, so the model runs it
 * on a later turn of the event loop.
 */
#include "view/ButtonWidget.h"

#include <QAccessibleActionInterface>

#include <QKeyEvent>
#include <QPainter>

#include "common/ui/MButton.h"
#include "view/TextWidget.h"
#include "view/Theme.h"

namespace corvatt::view {

ButtonWidget::ButtonWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    // Keys click at the widget centre, because Clicked here ignores the position.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Clicked(rect().center());
        event->accept();
        return;
    }
    ControlWidget::keyPressEvent(event);
}

bool ButtonWidget::DrawImage(QPainter& painter) {
    auto& button = static_cast<dui::MButton&>(Control());
    std::string name = button.GetImage();
    // The disabled image wins, then the pressed image, then the hover image; each one is used only
    // if its name is non-empty, otherwise the plain image stays.
    if (!button.IsEnabled() && !button.GetDisabledImage().empty()) {
        name = button.GetDisabledImage();
    } else if (Pressed() && !button.GetPressedImage().empty()) {
        name = button.GetPressedImage();
    } else if (Hovered() && !button.GetHoverImage().empty()) {
        name = button.GetHoverImage();
    }
    const QPixmap image = theme::Image(name);
    if (image.isNull()) return false;
    painter.save();
    // Any disabled button draws at 40% opacity, even when its own disabled image was chosen.
    if (!button.IsEnabled()) painter.setOpacity(0.4);
    // Compares the image's aspect with the widget's; the height is floored at 1 to avoid dividing
    // by zero. A 90x30 image (3.0) in a 300x30 widget (10.0) gives 0.3, which is below 1/1.3, so
    // it is drawn in three slices.
    const double ratio = (image.width() / static_cast<double>(image.height())) /
                         (width() / std::max(1.0, static_cast<double>(height())));
    if (ratio < 1 / 1.3 || ratio > 1.3) {
        // Three slices: the rounded ends keep their shape, the middle stretches.
        const int cap = std::min(image.width() / 3, image.height() / 2);
        const double scale = height() / static_cast<double>(image.height());
        // The end slice is scaled by the height ratio and limited to half the widget width, so the
        // two ends never overlap. In the example the scale is 1, giving 15-pixel ends and a
        // 270-pixel middle.
        const double dst_cap = std::min(cap * scale, width() / 2.0);
        const QRectF r(rect());
        painter.drawPixmap(QRectF(r.left(), r.top(), dst_cap, r.height()), image, QRectF(0, 0, cap, image.height()));
        painter.drawPixmap(QRectF(r.left() + dst_cap, r.top(), r.width() - 2 * dst_cap, r.height()), image,
                           QRectF(cap, 0, image.width() - 2 * cap, image.height()));
        painter.drawPixmap(QRectF(r.right() - dst_cap, r.top(), dst_cap, r.height()), image,
                           QRectF(image.width() - cap, 0, cap, image.height()));
    } else {
        painter.drawPixmap(QRectF(rect()), image, image.rect());
    }
    // The hover wash applies only when there is no hover image of its own; a press always washes,
    // brighter (alpha 46 against 22).
    const bool own_hover = Hovered() && button.GetHoverImage().empty();
    if (own_hover || Pressed()) {
        // Lighten a single-state image on hover and press.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, Pressed() ? 46 : 22));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    painter.restore();
    return true;
}

void ButtonWidget::Paint(QPainter& painter) {
    auto& button = static_cast<dui::MButton&>(Control());
    if (!DrawImage(painter)) {
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A background colour of 0 counts as unset and falls back to the theme surface.
        QColor fill = button.GetBkColor() != 0 ? theme::FromArgb(button.GetBkColor()) : theme::SurfaceHover();
        if (Pressed()) {
            fill = theme::Accent().darker(130);
        } else if (Hovered() && button.IsEnabled()) {
            fill = fill.lighter(125);
        }
        painter.setPen(QPen(Hovered() && button.IsEnabled() ? theme::Accent() : theme::Border(), 1));
        painter.setBrush(fill);
        // The corner radius is half the height up to 8, so buttons shorter than 16 pixels become
        // pills.
        painter.drawRoundedRect(r, r.height() / 2 < 8 ? r.height() / 2 : 8, r.height() / 2 < 8 ? r.height() / 2 : 8);
    }
    TextWidget::DrawTitle(painter, rect().adjusted(8, 0, -8, 0), button);
}

void ButtonWidget::Clicked(QPoint) {
    // The lambda runs only if the registry still finds the control by serial when the queued call
    // fires.
    Deliver([](dui::MControl& control) { static_cast<dui::MButton&>(control).Click(); });
}

QAccessible::Role ButtonWidget::AccessibleRole() const { return QAccessible::Button; }

QStringList ButtonWidget::AccessibleActions() const { return {QAccessibleActionInterface::pressAction()}; }

// Any action name presses the button.
void ButtonWidget::DoAccessibleAction(const QString&) { Clicked(rect().center()); }

}  // namespace corvatt::view
