#pragma once

#include "view/ControlWidget.h"

namespace corvatt::view {

// CRecordList: numbered rows of the macro's events with their type, scrolled with the wheel
// and kept so that the chosen row is in view; while recording it has a red frame and a
// marker. A click selects (ActivateItem), a right click or the menu key selects and asks for
// the menu (RightClick); Up/Down move the selection. A row dragged with the left button moves to
// the gap it is dropped on (DropItem), the gap shown by a line; Escape ends the drag without a
// move. Rows are list items for a screen reader.
class RecordListWidget : public ControlWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 28;
    RecordListWidget(dui::MControl& control, QWidget* parent);

    void SyncFromModel() override;
    int RowAt(QPoint pos) const;  // lock held
    int FirstRow() const { return m_first; }

    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    QString AccessibleValue() const override;
    bool HasItems() const override { return true; }
    int ItemCount() const override;
    QString ItemName(int index) const override;
    QRect ItemRect(int index) const override;
    bool ItemSelected(int index) const override;
    void ActivateItem(int index) override;
    QStringList AccessibleActions() const override;
    void DoAccessibleAction(const QString& action) override;

protected:
    void Paint(QPainter& painter) override;
    void Clicked(QPoint pos) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int VisibleRows() const { return std::max(1, height() / kRowHeight); }
    void ClampFirst(int count);

    void EndDrag();

    int m_first = 0;
    int m_shown_select = -1;
    // The row under the left button's press, and the gap (0..count) it is being dragged to
    // (-1: no drag yet).
    int m_drag_row = -1;
    int m_drop_gap = -1;
    QPoint m_press_pos;
};

}  // namespace corvatt::view
