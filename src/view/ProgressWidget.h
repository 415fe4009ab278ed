#pragma once

#include "view/ControlWidget.h"

namespace corvatt::view {

// MProgress: a rounded track with the accent bar.
class ProgressWidget : public ControlWidget {
    Q_OBJECT
public:
    ProgressWidget(dui::MControl& control, QWidget* parent);

    QAccessible::Role AccessibleRole() const override { return QAccessible::ProgressBar; }
    bool AccessibleRange(int& value, int& minimum, int& maximum) const override;
    QString AccessibleValue() const override;

    // The track and a bar from fraction start to end of the width.
    static void DrawBar(QPainter& painter, const QRect& area, double start, double end, const QColor& color);

protected:
    void Paint(QPainter& painter) override;
};

}  // namespace corvatt::view
