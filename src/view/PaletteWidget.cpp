/*
 * Paints the MPalette model as a hue by saturation field with a ring at the selected colour, and
 * turns mouse and arrow-key input into Pick and Step calls sent to the model through Deliver. The
 * field image is cached in m_field and rebuilt only when the widget's size changes. Hue grows left
 * to right and saturation falls top to bottom, and PickAt and the ring position use the same
 * mapping so the ring lands where the user clicked. m_dragging ties press, move and release
 * together: moves pick only after a left press here, and the release sends the final pick with
 * released set.
 */
#include "view/PaletteWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "common/ui/MPalette.h"
#include "view/Theme.h"

namespace corvatt::view {

PaletteWidget::PaletteWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

// The 1-pixel inset leaves room for the border stroked around the field.
QRectF PaletteWidget::Field() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

void PaletteWidget::Paint(QPainter& painter) {
    const auto& palette = static_cast<const dui::MPalette&>(Control());
    const QRectF field = Field();
    const QSize size = field.size().toSize();
    // The field is recomputed only on a size change, and never for an empty size, where QImage
    // would have no pixels.
    if (m_field.size() != size && !size.isEmpty()) {
        m_field = QImage(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            // Top row is full saturation, bottom row zero; the max() keeps a 1-pixel-high field
            // from dividing by zero.
            const double saturation = 1.0 - y / std::max(1.0, size.height() - 1.0);
            auto* line = reinterpret_cast<QRgb*>(m_field.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // Hue runs from 0 at the left edge toward 360 at the right. Example: width 360, x
                // = 180 gives 180 degrees.
                const uint32_t c = dui::MPalette::HsvToColor(360.0 * x / std::max(1, size.width()), saturation, 1.0);
                // The packed colour keeps red in the low byte, green in the next and blue in bits
                // 16..23; qRgb wants them as separate channels.
                line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            }
        }
    }
    QPainterPath clip;
    clip.addRoundedRect(field, 8, 8);
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(field.topLeft(), m_field);
    // A disabled palette is drawn under a translucent black wash.
    if (!palette.IsEnabled()) painter.fillRect(field, QColor(0, 0, 0, 120));
    painter.restore();
    painter.setPen(QPen(hasFocus() ? theme::Accent() : theme::Border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(clip);
    // The inverse of PickAt: hue 180 in a 200-pixel-wide field puts the ring 100 pixels from the
    // left edge.
    const QPointF ring(field.left() + field.width() * palette.GetHue() / 360.0,
                       field.top() + field.height() * (1.0 - palette.GetSaturation()));
    const uint32_t c = palette.GetSelectColor();
    painter.setPen(QPen(Qt::white, 2));
    // The selected colour is unpacked the same way as the field's pixels.
    painter.setBrush(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    painter.drawEllipse(ring, 7, 7);
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring, 8.5, 8.5);
}

void PaletteWidget::PickAt(QPointF pos, bool released) {
    const QRectF field = Field();
    // Clamping lets a drag that leaves the field keep picking its nearest edge. Example: field
    // left 1, width 200, x = 101 gives 0.5, so 180 degrees.
    const double hue = std::clamp((pos.x() - field.left()) / std::max(1.0, field.width()), 0.0, 1.0) * 360.0;
    const double saturation = 1.0 - std::clamp((pos.y() - field.top()) / std::max(1.0, field.height()), 0.0, 1.0);
    Deliver([hue, saturation, released](dui::MControl& c) {
        static_cast<dui::MPalette&>(c).Pick(hue, saturation, released);
    });
}

void PaletteWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_dragging = true;
    PickAt(event->position(), false);
    event->accept();
}

void PaletteWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) PickAt(event->position(), false);
    event->accept();
}

void PaletteWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A release is ignored unless a left-button press started a drag here, so a stray release
    // never sends a final pick.
    if (event->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    PickAt(event->position(), true);
    event->accept();
}

void PaletteWidget::keyPressEvent(QKeyEvent* event) {
    // Deltas left at zero leave that axis unchanged; Step applies them to the current colour in
    // the model.
    double hue = 0, saturation = 0;
    switch (event->key()) {
        case Qt::Key_Left: hue = -5; break;
        case Qt::Key_Right: hue = 5; break;
        case Qt::Key_Up: saturation = 0.05; break;
        case Qt::Key_Down: saturation = -0.05; break;
        // Any other key goes to the base class, which may use it for navigation.
        default: ControlWidget::keyPressEvent(event); return;
    }
    Deliver([hue, saturation](dui::MControl& c) { static_cast<dui::MPalette&>(c).Step(hue, saturation); });
    event->accept();
}

}  // namespace corvatt::view
