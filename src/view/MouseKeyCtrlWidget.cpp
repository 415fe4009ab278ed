/*
 * Draws the MouseKeyCtrl model as a column of rounded rows, one per item, and turns clicks and
 * pointer movement into row indices. RowRect is the single layout rule: RowAt, Paint and ItemRect
 * all derive from it, so what is drawn and what is hit agree. The selection is read from the model
 * at paint time and changed only by sending ActivateItem through Deliver, never set here. RowAt
 * reads the model, so its callers take the UI lock first, as Clicked and mouseMoveEvent do;
 * m_hover is widget-local and only changes the highlight.
 */
#include "view/MouseKeyCtrlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "common/ui/Manager.h"
#include "common/ui/MouseKeyCtrl.h"
#include "view/Theme.h"

namespace corvatt::view {

MouseKeyCtrlWidget::MouseKeyCtrlWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// Each row gets an equal share of the height left after the gaps, clamped to 28..58 pixels.
// Example: height 200, three rows, gap 6 gives (200 - 12) / 3 = 62, clamped to 58, so rows start
// at y 0, 64 and 128. The 28-pixel floor means many rows can reach below the widget's height.
QRect MouseKeyCtrlWidget::RowRect(int index, int count) const {
    // With no rows there is nothing to lay out, and returning here also keeps the division below
    // from running with a zero count.
    if (count <= 0) return {};
    const int gap = 6;
    const int h = std::max(28, std::min(58, (height() - gap * (count - 1)) / count));
    return {0, index * (h + gap), width(), h};
}

// Linear scan over the same rectangles Paint uses; a point in a gap between rows, or below the
// last row, gives -1.
int MouseKeyCtrlWidget::RowAt(QPoint pos) const {
    const int count = static_cast<const dui::MouseKeyCtrl&>(Control()).GetItemCount();
    for (int i = 0; i < count; ++i) {
        if (RowRect(i, count).contains(pos)) return i;
    }
    return -1;
}

void MouseKeyCtrlWidget::Paint(QPainter& painter) {
    const auto& list = static_cast<const dui::MouseKeyCtrl&>(Control());
    const auto items = list.GetItems();
    const int selected = list.GetSelectItem();
    const int count = static_cast<int>(items.size());
    const QColor accent = theme::Accent();
    for (int i = 0; i < count; ++i) {
        // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp.
        const QRectF row = QRectF(RowRect(i, count)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool is_selected = i == selected;
        const bool hot = i == m_hover;
        // Selected wins over hover: the selected row keeps its accent outline even while the
        // pointer is over it.
        painter.setPen(QPen(is_selected ? accent : hot ? theme::Border().lighter(150) : theme::Border(), 1));
        painter.setBrush(is_selected ? theme::SurfaceHover() : hot ? theme::SurfaceHover() : theme::Surface());
        painter.drawRoundedRect(row, 8, 8);
        if (is_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            // The accent bar is 4 pixels wide and inset 8 pixels from the row's top and bottom.
            painter.drawRoundedRect(QRectF(row.left() + 5, row.top() + 8, 4, row.height() - 16), 2, 2);
        }
        const QRectF text = row.adjusted(18, 4, -12, -4);
        // Rows at least 44 pixels tall stack the name over the description; shorter rows put the
        // name in the left 45% and the description, right-aligned, in the remaining 55%.
        const bool two_lines = row.height() >= 44;
        painter.setFont(theme::Font({}, 15));
        painter.setPen(is_selected ? theme::Text() : theme::Text().darker(110));
        const QString name = theme::ToQt(items[i].name);
        const QString desc = theme::ToQt(items[i].desc);
        if (two_lines) {
            const QRectF top(text.left(), text.top(), text.width(), text.height() / 2);
            const QRectF bottom(text.left(), text.center().y(), text.width(), text.height() / 2);
            DrawFittedText(painter, top, Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.setFont(theme::Font({}, 13));
            painter.setPen(is_selected ? accent : theme::TextMuted());
            DrawFittedText(painter, bottom, Qt::AlignLeft | Qt::AlignVCenter, desc);
        } else {
            const QRectF left(text.left(), text.top(), text.width() * 0.45, text.height());
            const QRectF right(text.left() + text.width() * 0.45, text.top(), text.width() * 0.55, text.height());
            DrawFittedText(painter, left, Qt::AlignLeft | Qt::AlignVCenter, name);
            painter.setFont(theme::Font({}, 13));
            painter.setPen(is_selected ? accent : theme::TextMuted());
            DrawFittedText(painter, right, Qt::AlignRight | Qt::AlignVCenter, desc);
        }
    }
    // The dotted focus ring is drawn only when the selection names an existing row, so a selection
    // of -1 draws none.
    if (hasFocus() && selected >= 0 && selected < count) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(RowRect(selected, count)).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
    }
}

void MouseKeyCtrlWidget::Clicked(QPoint pos) {
    // The lock is held only for the hit test and released before Deliver; a click outside every
    // row is dropped.
    int index;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        index = RowAt(pos);
    }
    if (index < 0) return;
    Deliver([index](dui::MControl& c) { static_cast<dui::MouseKeyCtrl&>(c).ActivateItem(index); });
}

void MouseKeyCtrlWidget::mouseMoveEvent(QMouseEvent* event) {
    int hover;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        hover = RowAt(event->pos());
    }
    // Repaints only when the pointer moves to a different row or leaves all rows, not on every
    // move.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

QAccessible::Role MouseKeyCtrlWidget::AccessibleRole() const { return QAccessible::List; }

int MouseKeyCtrlWidget::ItemCount() const { return static_cast<const dui::MouseKeyCtrl&>(Control()).GetItemCount(); }

QString MouseKeyCtrlWidget::ItemName(int index) const {
    const auto items = static_cast<const dui::MouseKeyCtrl&>(Control()).GetItems();
    // An index past the last item yields an empty name.
    if (index >= static_cast<int>(items.size())) return {};
    const QString desc = theme::ToQt(items[index].desc);
    // Gives "name, description", or the name alone when the description is empty.
    return theme::ToQt(items[index].name) + (desc.isEmpty() ? QString() : QStringLiteral(", ") + desc);
}

// Uses the current item count, so the rectangle matches what Paint draws now.
QRect MouseKeyCtrlWidget::ItemRect(int index) const { return RowRect(index, ItemCount()); }

bool MouseKeyCtrlWidget::ItemSelected(int index) const {
    return static_cast<const dui::MouseKeyCtrl&>(Control()).GetSelectItem() == index;
}

void MouseKeyCtrlWidget::ActivateItem(int index) {
    Deliver([index](dui::MControl& c) { static_cast<dui::MouseKeyCtrl&>(c).ActivateItem(index); });
}

}  // namespace corvatt::view
