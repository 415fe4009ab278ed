/*
 * Draws a rate chooser as a rounded bar split into equal segments, each with a coloured dot and
 * the rate's text; the selected segment is filled with the accent and the hovered one with the
 * hover surface. SegmentRect is the single geometry source, so painting, hit testing through
 * SegmentAt and the accessible item rectangles all line up. Mouse clicks and accessibility
 * activation both end in Choose on the control, handed over through Deliver. Hover is kept locally
 * in m_hover and repaints only when it changes.
 */
#include "view/ReporteWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "common/ui/Manager.h"
#include "common/ui/ReporteCtrl.h"
#include "view/Theme.h"

namespace corvatt::view {

ReporteWidget::ReporteWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Splits the width, less a 2-pixel margin on each side, into count equal parts. With width 204 and
// count 4, each part is 50 wide and segment 1 covers x 52 to 102. A count of zero or less gives an
// empty rectangle.
QRectF ReporteWidget::SegmentRect(int index, int count) const {
    if (count <= 0) return {};
    const double w = (width() - 4.0) / count;
    return {2 + index * w, 2, w, height() - 4.0};
}

int ReporteWidget::SegmentAt(QPoint pos) const {
    const int count = static_cast<const dui::ReporteCtrl&>(Control()).GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (SegmentRect(i, count).contains(pos)) return i;
    }
    return -1;
}

void ReporteWidget::Paint(QPainter& painter) {
    const auto& rates = static_cast<const dui::ReporteCtrl&>(Control());
    const auto items = rates.GetItems();
    const int count = static_cast<int>(items.size());
    const int selected = rates.GetSelectItem();
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The corner radius is capped at 10 but drops to half the height on short bars, so the ends
    // stay round.
    const double radius = std::min(10.0, outer.height() / 2);
    painter.setPen(QPen(theme::Border(), 1));
    painter.setBrush(theme::Surface());
    painter.drawRoundedRect(outer, radius, radius);
    const QColor accent = theme::Accent();
    painter.setFont(theme::Font({}, 14));
    for (int i = 0; i < count; ++i) {
        const QRectF seg = SegmentRect(i, count).adjusted(1, 1, -1, -1);
        const bool is_selected = i == selected;
        if (is_selected || i == m_hover) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(is_selected ? accent : theme::SurfaceHover());
            painter.drawRoundedRect(seg, radius - 2, radius - 2);
        } else if (i > 0 && i - 1 != selected) {
            painter.setPen(QPen(theme::Border(), 1));
            painter.drawLine(QPointF(seg.left() - 1, seg.top() + 8), QPointF(seg.left() - 1, seg.bottom() - 8));
        }
        const QString text = theme::ToQt(items[i].text);
        const double text_w = painter.fontMetrics().horizontalAdvance(text);
        const double dot = 8;
        // The dot, the 6-pixel gap and the text are centred as one group: start is the segment
        // centre less half their combined width.
        const double start = seg.center().x() - (text_w + dot + 6) / 2;
        painter.setPen(is_selected ? QPen(theme::Background(), 1.5) : Qt::NoPen);
        painter.setBrush(theme::FromArgb(dui::RgbToArgb(items[i].color)));
        painter.drawEllipse(QRectF(start, seg.center().y() - dot / 2, dot, dot));
        painter.setPen(is_selected ? theme::Background() : theme::Text());
        painter.drawText(QRectF(start + dot + 6, seg.top(), text_w + 2, seg.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
    }
    // The focus ring is drawn only when the selection names an existing segment.
    if (hasFocus() && selected >= 0 && selected < count) {
        painter.setPen(QPen(theme::Text(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(SegmentRect(selected, count).adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }
}

void ReporteWidget::Clicked(QPoint pos) {
    int index;
    {
        // SegmentAt reads the item count from the control, so the UI lock is held while it runs;
        // the choice is passed to Deliver only after the lock is released.
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        index = SegmentAt(pos);
    }
    if (index < 0) return;
    Deliver([index](dui::MControl& c) { static_cast<dui::ReporteCtrl&>(c).Choose(index); });
}

void ReporteWidget::mouseMoveEvent(QMouseEvent* event) {
    int hover;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        hover = SegmentAt(event->pos());
    }
    // Repaints only when the hovered segment changes, including moving off every segment to -1.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

QAccessible::Role ReporteWidget::AccessibleRole() const { return QAccessible::List; }

int ReporteWidget::ItemCount() const { return static_cast<const dui::ReporteCtrl&>(Control()).GetItemCount(); }

QString ReporteWidget::ItemName(int index) const {
    const auto items = static_cast<const dui::ReporteCtrl&>(Control()).GetItems();
    return index < static_cast<int>(items.size()) ? theme::ToQt(items[index].text) : QString();
}

QRect ReporteWidget::ItemRect(int index) const { return SegmentRect(index, ItemCount()).toAlignedRect(); }

bool ReporteWidget::ItemSelected(int index) const {
    return static_cast<const dui::ReporteCtrl&>(Control()).GetSelectItem() == index;
}

void ReporteWidget::ActivateItem(int index) {
    Deliver([index](dui::MControl& c) { static_cast<dui::ReporteCtrl&>(c).Choose(index); });
}

}  // namespace corvatt::view
