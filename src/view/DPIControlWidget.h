#pragma once

#include <QLineEdit>
#include <QRectF>

#include <array>

#include "common/ui/DPIControl.h"
#include "view/ControlWidget.h"

namespace corvatt::view {

// DPIControl: one card per listed stage with its number, its colour mark and its value in an
// editable field. A click on the card selects the stage, on the colour mark asks for a colour,
// a click into the field selects it (OnFocus); Enter or leaving a field whose text was changed
// commits the typed value, Escape in the field takes the typing back. The keyboard focus is
// one stop for all cards: the arrow keys move it between them, Space or Enter selects the
// focused stage, a digit or F2 starts typing its value, C asks for its colour. Moving the
// focus never selects a stage.
class DPIControlWidget : public ControlWidget {
    Q_OBJECT
public:
    DPIControlWidget(dui::MControl& control, QWidget* parent);

    void SyncFromModel() override;
    QRectF CardRect(int stage, int count) const;
    QRectF ColorRect(int stage, int count) const;
    QLineEdit* Field(int stage) const { return m_fields[stage]; }

    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    bool HasItems() const override { return true; }
    int ItemCount() const override;
    QString ItemName(int index) const override;
    QRect ItemRect(int index) const override;
    bool ItemSelected(int index) const override;
    void ActivateItem(int index) override;

protected:
    void Paint(QPainter& painter) override;
    void Clicked(QPoint pos) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceFields(int count);
    // False when the field holds what the model has: nothing to commit.
    bool Commit(int stage);
    void EditStage(int stage);

    std::array<QLineEdit*, dui::DPIControl::kMaxStages> m_fields{};
    int m_count = 0;
};

}  // namespace corvatt::view
