/*
 * Draws a dui::CRecordList model as a scrollable list of numbered rows, each with its event text
 * and type name, and turns mouse, wheel, keyboard and accessibility input into calls on that
 * model. Model changes are never made here directly: each handler reads what it needs under the
 * Manager's UiLock and hands the change to Deliver as a lambda. Only view state lives in the
 * widget: m_first (top visible row), m_shown_select, and the drag pair m_drag_row and m_drop_gap.
 * A press arms a drag, a move past the start distance makes it a drag, and the release either
 * drops the row or falls through to the base click.
 */
#include "view/RecordListWidget.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "common/ui/CRecordList.h"
#include "common/ui/Manager.h"
#include "view/Theme.h"

namespace corvatt::view {

RecordListWidget::RecordListWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
}

// Keeps the top row between 0 and count minus the visible rows, so the list never scrolls past its
// end; with 10 items and 4 visible rows m_first stays in 0..6, and with fewer items than rows it
// is 0.
void RecordListWidget::ClampFirst(int count) { m_first = std::clamp(m_first, 0, std::max(0, count - VisibleRows())); }

void RecordListWidget::SyncFromModel() {
    ControlWidget::SyncFromModel();
    const auto& list = static_cast<const dui::CRecordList&>(Control());
    const int select = list.GetSelectItem();
    // Scrolls only when the selection has changed, so a wheel scroll is not undone by every sync;
    // with 5 visible rows, m_first 0 and a new selection of 7, m_first becomes 3 and rows 3..7
    // show.
    if (select != m_shown_select && select >= 0) {
        if (select < m_first) m_first = select;
        if (select >= m_first + VisibleRows()) m_first = select - VisibleRows() + 1;
    }
    m_shown_select = select;
    ClampFirst(list.GetItemCount());
}

int RecordListWidget::RowAt(QPoint pos) const {
    if (pos.y() < 0) return -1;
    const int row = m_first + pos.y() / kRowHeight;
    // Returns -1 above the widget or below the last item, so callers can treat any negative value
    // as no row.
    return row < static_cast<const dui::CRecordList&>(Control()).GetItemCount() ? row : -1;
}

void RecordListWidget::Paint(QPainter& painter) {
    const auto& list = static_cast<const dui::CRecordList&>(Control());
    const auto items = list.GetItems();
    const int selected = list.GetSelectItem();
    const int count = static_cast<int>(items.size());
    const bool recording = list.IsRecording();
    const QColor frame = recording ? theme::Danger() : hasFocus() ? theme::Accent() : theme::Border();
    painter.setPen(QPen(frame, recording ? 2 : 1));
    painter.setBrush(theme::Surface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    painter.setFont(theme::Font({}, 14));
    // With a scroll bar, 6 pixels on the right are kept free so rows, the drop line and the
    // recording dot do not cover it.
    const int scroll = count > VisibleRows() ? 6 : 0;
    const int type_width = std::min(110, width() / 4);
    const int last = std::min(count, m_first + VisibleRows());
    for (int i = m_first; i < last; ++i) {
        const QRectF row(3, (i - m_first) * kRowHeight + 1, width() - 6 - scroll, kRowHeight - 2);
        // The row being dragged is marked like the chosen one.
        if (i == selected || (m_drop_gap >= 0 && i == m_drag_row)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::SurfaceHover());
            painter.drawRoundedRect(row, 5, 5);
        }
        const bool delay = items[i].type == dui::CRecordList::kDelayType;
        painter.setPen(theme::TextMuted());
        painter.drawText(QRectF(row.left() + 8, row.top(), 40, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(i + 1));
        // Delays are set in from the events, so the list reads as a timeline.
        const QRectF event = row.adjusted(delay ? 76 : 56, 0, -8 - type_width, 0);
        painter.setPen(i == selected ? theme::Accent() : delay ? theme::TextMuted() : theme::Text());
        DrawFittedText(painter, event, Qt::AlignLeft | Qt::AlignVCenter, theme::ToQt(items[i].text));
        painter.setPen(theme::TextMuted());
        DrawFittedText(painter, QRectF(row.right() - type_width, row.top(), type_width - 8, row.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, theme::ToQt(list.GetTypeName(items[i].type)));
    }
    if (m_drop_gap >= 0) {
        // Where the dragged row will land.
        const double y = std::clamp((m_drop_gap - m_first) * kRowHeight, 1, height() - 2);
        painter.setPen(QPen(theme::Accent(), 2));
        painter.drawLine(QPointF(8, y), QPointF(width() - 8.0 - scroll, y));
    }
    if (recording) {
        // A red dot at the bottom right while keys are being recorded.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::Danger());
        painter.drawEllipse(QPointF(width() - 18.0 - scroll, height() - 16.0), 6, 6);
    }
    if (count > VisibleRows()) {
        // Scroll position.
        const double track = height() - 8.0;
        // The thumb has the visible share of the track but at least 18 pixels; with height 108, 5
        // visible rows and 20 items the track is 100 and the thumb 25, and at m_first 15 its top
        // is 4 + 75 = 79, ending 4 pixels above the bottom.
        const double thumb = std::max(18.0, track * VisibleRows() / count);
        const double top = 4 + (track - thumb) * m_first / std::max(1, count - VisibleRows());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::Border().lighter(130));
        painter.drawRoundedRect(QRectF(width() - 7, top, 3, thumb), 1.5, 1.5);
    }
}

void RecordListWidget::Clicked(QPoint pos) {
    int index;
    {
        // The lock is held only while the row is read from the model's item count; Deliver is
        // called after it is released.
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        index = RowAt(pos);
    }
    if (index >= 0) Deliver([index](dui::MControl& c) { static_cast<dui::CRecordList&>(c).ActivateItem(index); });
}

void RecordListWidget::mousePressEvent(QMouseEvent* event) {
    // A right click is answered here and does not reach the base handler.
    if (event->button() == Qt::RightButton) {
        int index;
        {
            std::lock_guard lock(dui::Manager::Instance().UiLock());
            index = RowAt(event->pos());
        }
        if (index >= 0) Deliver([index](dui::MControl& c) { static_cast<dui::CRecordList&>(c).RightClick(index); });
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        const auto& list = static_cast<const dui::CRecordList&>(Control());
        // Nothing is dragged while keys are recorded into the list.
        m_drag_row = list.IsEnabled() && !list.IsRecording() ? RowAt(event->pos()) : -1;
        // A gap of -1 means the press has not yet become a drag.
        m_drop_gap = -1;
        m_press_pos = event->pos();
    }
    // The press still goes to the base widget, so a press without a drag can end as a normal
    // click.
    ControlWidget::mousePressEvent(event);
}

void RecordListWidget::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (m_drag_row < 0 || !(event->buttons() & Qt::LeftButton)) return;
    // Until the pointer has moved the platform's drag distance the press stays a click; once a
    // drag has begun every move updates it.
    if (m_drop_gap < 0 && (event->pos() - m_press_pos).manhattanLength() < QApplication::startDragDistance()) return;
    int count;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        count = static_cast<const dui::CRecordList&>(Control()).GetItemCount();
    }
    // Held above or below the list, it scrolls a row for each move.
    const int y = event->pos().y();
    if (y < 0) --m_first;
    if (y >= height()) ++m_first;
    ClampFirst(count);
    const int row_y = std::clamp(y, 0, VisibleRows() * kRowHeight);
    // A pointer in the upper half of a row gives the gap before it and in the lower half the gap
    // after it; the gap ranges over 0..count, where count means after the last item.
    m_drop_gap = std::clamp(m_first + (row_y + kRowHeight / 2) / kRowHeight, 0, count);
    setCursor(Qt::ClosedHandCursor);
    update();
}

void RecordListWidget::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a drag clears the armed row and is left to the base widget, which handles
    // it as a click.
    if (event->button() != Qt::LeftButton || m_drop_gap < 0) {
        m_drag_row = -1;
        ControlWidget::mouseReleaseEvent(event);
        return;
    }
    const int from = m_drag_row;
    const int to = m_drop_gap;
    EndDrag();
    // The keyboard goes on from the row where it landed.
    SetFocusItem(to > from ? to - 1 : to);
    Deliver([from, to](dui::MControl& c) { static_cast<dui::CRecordList&>(c).DropItem(from, to); });
    event->accept();
}

void RecordListWidget::EndDrag() {
    m_drag_row = -1;
    m_drop_gap = -1;
    unsetCursor();
    CancelPress();
}

void RecordListWidget::wheelEvent(QWheelEvent* event) {
    int count;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        count = static_cast<const dui::CRecordList&>(Control()).GetItemCount();
    }
    // Qt reports 120 units per wheel notch, so each notch moves three rows; turning the wheel away
    // from the user lowers m_first and scrolls up.
    m_first -= event->angleDelta().y() / 40;
    ClampFirst(count);
    update();
    event->accept();
}

void RecordListWidget::keyPressEvent(QKeyEvent* event) {
    // Escape cancels only a drag in progress; otherwise it reaches the base handler.
    if (event->key() == Qt::Key_Escape && m_drop_gap >= 0) {
        EndDrag();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        DoAccessibleAction(QAccessibleActionInterface::showMenuAction());
        event->accept();
        return;
    }
    if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
        ControlWidget::keyPressEvent(event);
        return;
    }
    const int delta = event->key() == Qt::Key_Up ? -1 : 1;
    // The new row is worked out inside the delivered lambda from the model's selection at that
    // time; an empty list does nothing, the ends do not wrap, and with no selection both keys
    // activate row 0.
    Deliver([delta](dui::MControl& c) {
        auto& list = static_cast<dui::CRecordList&>(c);
        if (list.GetItemCount() == 0) return;
        const int target = std::clamp(list.GetSelectItem() + delta, 0, list.GetItemCount() - 1);
        if (target != list.GetSelectItem()) list.ActivateItem(target);
    });
    event->accept();
}

QString RecordListWidget::AccessibleValue() const {
    // Said with the list's name, so a screen reader tells that keys are being recorded.
    const auto& list = static_cast<const dui::CRecordList&>(Control());
    return list.IsRecording() ? QStringLiteral("recording") : QString();
}

int RecordListWidget::ItemCount() const { return static_cast<const dui::CRecordList&>(Control()).GetItemCount(); }

QString RecordListWidget::ItemName(int index) const {
    const auto& list = static_cast<const dui::CRecordList&>(Control());
    dui::RecordItem item;
    // An index the model does not know gives an empty name; a row whose type has no name is read
    // by its text alone.
    if (!list.GetRecordInfo(index, item)) return {};
    const std::string type = list.GetTypeName(item.type);
    return theme::ToQt(type.empty() ? item.text : item.text + ", " + type);
}

// Rows scrolled out of view get rectangles above or below the widget.
QRect RecordListWidget::ItemRect(int index) const { return {0, (index - m_first) * kRowHeight, width(), kRowHeight}; }

bool RecordListWidget::ItemSelected(int index) const {
    return static_cast<const dui::CRecordList&>(Control()).GetSelectItem() == index;
}

void RecordListWidget::ActivateItem(int index) {
    Deliver([index](dui::MControl& c) { static_cast<dui::CRecordList&>(c).ActivateItem(index); });
}

QStringList RecordListWidget::AccessibleActions() const { return {QAccessibleActionInterface::showMenuAction()}; }

void RecordListWidget::DoAccessibleAction(const QString& action) {
    // Only the show-menu action is offered; it opens the model's menu for the selected row, as the
    // Menu key does.
    if (action != QAccessibleActionInterface::showMenuAction()) return;
    Deliver([](dui::MControl& c) {
        auto& list = static_cast<dui::CRecordList&>(c);
        list.RightClick(list.GetSelectItem());
    });
}

}  // namespace corvatt::view
