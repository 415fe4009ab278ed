/*
 * Draws a horizontal slider for a LightSlider control and turns mouse and key input into Drag,
 * Release and Step calls on it. PositionAt and XOf map between widget x and slider position over
 * the same track. The track is inset at each end by the thumb radius plus 2 pixels, so the thumb
 * never overhangs the widget. A press starts a drag and sends Drag, moves send Drag only when the
 * position changes, and the release sends Release; m_dragging and m_last_sent carry that state
 * between events. For a DPISlider, range texts and a value label are drawn as well, and the value
 * text becomes the accessible value.
 */
#include "view/SliderWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "common/ui/DPISlider.h"
#include "common/ui/Manager.h"
#include "view/Theme.h"

namespace corvatt::view {

namespace {
constexpr double kThumb = 9;
}  // namespace

SliderWidget::SliderWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

double SliderWidget::TrackY() const {
    // The DPI slider's value sits above the track, its range texts below.
    return height() / 2.0;
}

// Maps x linearly onto the range, clamped to the track ends and rounded to the nearest step. With
// width 222 the track runs from 11 to 211, so for range 0..10 an x of 111 gives t 0.5 and position
// 5. A widget too narrow for any track gives the minimum.
int SliderWidget::PositionAt(double x) const {
    const auto& slider = static_cast<const dui::LightSlider&>(Control());
    const double x0 = kThumb + 2, x1 = width() - kThumb - 2;
    const double t = x1 > x0 ? std::clamp((x - x0) / (x1 - x0), 0.0, 1.0) : 0.0;
    return slider.GetMin() + static_cast<int>(std::lround(t * (slider.GetMax() - slider.GetMin())));
}

// Inverse of PositionAt. An empty or inverted range puts every position at the track start, which
// avoids a division by zero.
double SliderWidget::XOf(int pos) const {
    const auto& slider = static_cast<const dui::LightSlider&>(Control());
    const double x0 = kThumb + 2, x1 = width() - kThumb - 2;
    const int span = slider.GetMax() - slider.GetMin();
    return span <= 0 ? x0 : x0 + (x1 - x0) * (pos - slider.GetMin()) / double(span);
}

void SliderWidget::Paint(QPainter& painter) {
    const auto& slider = static_cast<const dui::LightSlider&>(Control());
    const double y = TrackY();
    const double x0 = kThumb + 2, x1 = width() - kThumb - 2;
    const double thumb_x = XOf(slider.GetProgress());
    const QColor accent = Control().IsEnabled() ? theme::Accent() : theme::TextMuted();
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::Border());
    painter.drawRoundedRect(QRectF(x0, y - 2.5, x1 - x0, 5), 2.5, 2.5);
    painter.setBrush(accent);
    // The accent fill runs from the track start to the thumb centre.
    painter.drawRoundedRect(QRectF(x0, y - 2.5, thumb_x - x0, 5), 2.5, 2.5);
    // Steps of a short range as ticks.
    const int span = slider.GetMax() - slider.GetMin();
    // Tick dots are drawn only for ranges of 1 to 10 steps; dots at or below the current progress
    // use the lighter accent.
    if (span > 0 && span <= 10) {
        for (int p = slider.GetMin(); p <= slider.GetMax(); ++p) {
            painter.setBrush(p <= slider.GetProgress() ? accent.lighter(130) : theme::Border().lighter(140));
            painter.drawEllipse(QPointF(XOf(p), y), 2.5, 2.5);
        }
    }
    painter.setPen(QPen(accent, 2));
    painter.setBrush(m_dragging || Hovered() ? theme::Text() : theme::Background().lighter(160));
    painter.drawEllipse(QPointF(thumb_x, y), kThumb, kThumb);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(thumb_x, y), kThumb + 4, kThumb + 4);
    }
    if (const auto* dpi = dynamic_cast<const dui::DPISlider*>(&slider)) {
        painter.setFont(theme::Font({}, 12));
        painter.setPen(theme::TextMuted());
        const double below = y + kThumb + 2;
        DrawFittedText(painter, QRectF(0, below, width() / 2.0, height() - below), Qt::AlignLeft | Qt::AlignTop,
                       theme::ToQt(dpi->GetLowDesc()));
        DrawFittedText(painter, QRectF(width() / 2.0, below, width() / 2.0, height() - below),
                       Qt::AlignRight | Qt::AlignTop, theme::ToQt(dpi->GetHighDesc()));
        const QString value = theme::ToQt(dpi->GetValueText());
        if (!value.isEmpty()) {
            painter.setFont(theme::Font({}, 13, true));
            painter.setPen(theme::Text());
            const double w = painter.fontMetrics().horizontalAdvance(value) + 8;
            // The value label is centred on the thumb but clamped to stay inside the widget; a
            // label wider than the widget starts at 0.
            const double left = std::clamp(thumb_x - w / 2, 0.0, std::max(0.0, width() - w));
            painter.drawText(QRectF(left, 0, w, y - kThumb - 2), Qt::AlignCenter | Qt::AlignBottom, value);
        }
    }
}

void SliderWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The press itself counts as a drag step, so a click without movement moves the thumb to the
    // pointer.
    m_dragging = true;
    int pos;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        pos = PositionAt(event->position().x());
    }
    m_last_sent = pos;
    Deliver([pos](dui::MControl& c) { static_cast<dui::LightSlider&>(c).Drag(pos); });
    update();
    event->accept();
}

void SliderWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) return;
    int pos;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        pos = PositionAt(event->position().x());
    }
    // Moves within one step send nothing, so Drag is called once per change of position.
    if (pos == m_last_sent) return;
    m_last_sent = pos;
    Deliver([pos](dui::MControl& c) { static_cast<dui::LightSlider&>(c).Drag(pos); });
    event->accept();
}

void SliderWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Release is sent only when the left button ends a drag this widget began. It always carries
    // the release point, even if that equals the last Drag.
    if (event->button() != Qt::LeftButton || !m_dragging) return;
    m_dragging = false;
    int pos;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        pos = PositionAt(event->position().x());
    }
    Deliver([pos](dui::MControl& c) { static_cast<dui::LightSlider&>(c).Release(pos); });
    update();
    event->accept();
}

void SliderWidget::keyPressEvent(QKeyEvent* event) {
    int delta = 0;
    int span;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        const auto& slider = static_cast<const dui::LightSlider&>(Control());
        span = slider.GetMax() - slider.GetMin();
    }
    // Page keys move a tenth of the range, at least 1: span 100 gives 10 and span 5 gives 1. Home
    // and End step by the whole span, which is enough to cross from any position to either end.
    const int page = std::max(1, span / 10);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down: delta = -1; break;
        case Qt::Key_Right:
        case Qt::Key_Up: delta = 1; break;
        case Qt::Key_PageDown: delta = -page; break;
        case Qt::Key_PageUp: delta = page; break;
        case Qt::Key_Home: delta = -span; break;
        case Qt::Key_End: delta = span; break;
        // Other keys are passed to the base class unchanged.
        default: ControlWidget::keyPressEvent(event); return;
    }
    Deliver([delta](dui::MControl& c) { static_cast<dui::LightSlider&>(c).Step(delta); });
    event->accept();
}

QString SliderWidget::AccessibleValue() const {
    if (const auto* dpi = dynamic_cast<const dui::DPISlider*>(&Control())) {
        const QString text = theme::ToQt(dpi->GetValueText());
        if (!text.isEmpty()) return text;
    }
    return QString::number(static_cast<const dui::LightSlider&>(Control()).GetPos());
}

bool SliderWidget::AccessibleRange(int& value, int& minimum, int& maximum) const {
    const auto& slider = static_cast<const dui::LightSlider&>(Control());
    value = slider.GetPos();
    minimum = slider.GetMin();
    maximum = slider.GetMax();
    return true;
}

void SliderWidget::SetAccessibleValue(int value) {
    // Clamping happens inside the delivered lambda, against the control's range at that time.
    // Release is sent only when the value differs from the current position.
    Deliver([value](dui::MControl& c) {
        auto& slider = static_cast<dui::LightSlider&>(c);
        const int pos = std::clamp(value, slider.GetMin(), slider.GetMax());
        if (pos != slider.GetPos()) slider.Release(pos);
    });
}

}  // namespace corvatt::view
