#pragma once

#include "view/ButtonWidget.h"

namespace corvatt::view {

// CColorButton: a round swatch of its colour, ringed in the accent when checked. One of its
// group is checked, so a screen reader hears it as a radio button.
class ColorButtonWidget : public ButtonWidget {
    Q_OBJECT
public:
    using ButtonWidget::ButtonWidget;

    QAccessible::Role AccessibleRole() const override { return QAccessible::RadioButton; }
    void AddAccessibleState(QAccessible::State& state) const override;
    QStringList AccessibleActions() const override;

protected:
    void Paint(QPainter& painter) override;
};

// CHelpButton: a small round "?"; its tool tip shows on hover and when clicked.
class HelpButtonWidget : public ButtonWidget {
    Q_OBJECT
public:
    using ButtonWidget::ButtonWidget;
    // Named by its help text (the tool tip), not by its mark.
    QString ShownText() const override { return {}; }

protected:
    void Paint(QPainter& painter) override;
    void Clicked(QPoint pos) override;
};

// CArea and CRoundArea: a filled rectangle (rounded corners) or circle of the area's colour.
class AreaWidget : public ControlWidget {
    Q_OBJECT
public:
    AreaWidget(dui::MControl& control, QWidget* parent);

protected:
    void Paint(QPainter& painter) override;
};

}  // namespace corvatt::view
