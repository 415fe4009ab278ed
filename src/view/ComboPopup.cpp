/*
 * A frameless pop-up list for a combo box. It holds the item texts, the current index (painted in
 * the accent) and a highlight index, which moves with the mouse and with Up and Down. Choose
 * closes the window first and then calls the callback with the index. Rows are kRowHeight tall and
 * start 4 pixels below the top; the owner sets the window's geometry.
 */
#include "view/ComboPopup.h"

#include "view/ControlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "view/Theme.h"

namespace corvatt::view {

ComboPopup::ComboPopup(QWidget* owner, QStringList items, int current, std::function<void(int)> chosen)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      m_items(std::move(items)),
      m_current(current),
      m_highlight(current < 0 ? 0 : current),
      m_chosen(std::move(chosen)) {
    setWindowTitle(QStringLiteral("ComboWnd"));
    // The window deletes itself on close; ComboWidget holds it through a QPointer that clears.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

int ComboPopup::RowAt(QPoint pos) const {
    if (pos.x() < 0 || pos.x() >= width()) return -1;
    // Finds the row after the 4-pixel top margin: y=65 gives 61/30 = row 2. Points above the
    // margin or past the last row give -1.
    const int row = (pos.y() - 4) / kRowHeight;
    return pos.y() >= 4 && row < m_items.size() ? row : -1;
}

void ComboPopup::Choose(int index) {
    // The callback is copied before close(), so the call does not rely on the popup's own members.
    auto chosen = m_chosen;
    close();
    if (index >= 0 && chosen) chosen(index);
}

void ComboPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), theme::Background());
    painter.setPen(QPen(theme::Border(), 1));
    painter.setBrush(theme::Surface());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(theme::Font({}, 14));
    for (int i = 0; i < m_items.size(); ++i) {
        // Rows are inset 4 pixels on each side and stacked kRowHeight apart.
        const QRectF row(4, 4 + i * kRowHeight, width() - 8, kRowHeight);
        if (i == m_highlight) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::SurfaceHover());
            painter.drawRoundedRect(row, 5, 5);
        }
        painter.setPen(i == m_current ? theme::Accent() : theme::Text());
        // Over-long texts are elided; no ControlWidget is painting here, so no tool-tip entry is
        // recorded.
        ControlWidget::DrawFittedText(painter, QRectF(row.adjusted(10, 0, -10, 0)), Qt::AlignLeft | Qt::AlignVCenter,
                                      m_items[i]);
    }
}

void ComboPopup::mouseMoveEvent(QMouseEvent* event) {
    const int row = RowAt(event->pos());
    // Only moving onto a different row repaints; moving off the rows keeps the last highlight.
    if (row >= 0 && row != m_highlight) {
        m_highlight = row;
        update();
    }
}

void ComboPopup::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the window closes it without a choice; a release on the margin inside does
    // nothing.
    if (!rect().contains(event->pos())) {
        close();
        return;
    }
    const int row = RowAt(event->pos());
    if (row >= 0) Choose(row);
}

void ComboPopup::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            m_highlight = std::max(0, m_highlight - 1);
            update();
            break;
        case Qt::Key_Down:
            m_highlight = std::min(static_cast<int>(m_items.size()) - 1, m_highlight + 1);
            update();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Enter, Return and Space choose the highlighted row; an index past the list passes -1,
        // which closes without calling back.
        case Qt::Key_Space: Choose(m_highlight < m_items.size() ? m_highlight : -1); break;
        case Qt::Key_Escape: close(); break;
        // Other keys go to QWidget unaccepted.
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace corvatt::view
