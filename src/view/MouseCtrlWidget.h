#pragma once

#include <QRectF>

#include <vector>

#include "common/ui/MouseCtrl.h"
#include "view/ControlWidget.h"

namespace corvatt::view {

// MouseCtrl: the picture fitted between two label columns; per button a leader line (solid or
// dashed) from its point on the mouse to its label. Click a label or its marker to pick it;
// Up/Down (Left/Right) move the choice.
class MouseCtrlWidget : public ControlWidget {
    Q_OBJECT
public:
    MouseCtrlWidget(dui::MControl& control, QWidget* parent);

    QAccessible::Role AccessibleRole() const override { return QAccessible::List; }
    bool HasItems() const override { return true; }
    int ItemCount() const override;
    QString ItemName(int index) const override;
    QRect ItemRect(int index) const override { return LabelRect(index).toAlignedRect(); }
    bool ItemSelected(int index) const override;
    void ActivateItem(int index) override;

    // Lock held. Hit areas of the items in widget coordinates (label and marker).
    int ItemAt(QPointF pos) const;
    QRectF LabelRect(int index) const;

protected:
    void Paint(QPainter& painter) override;
    void Clicked(QPoint pos) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Geometry {
        QRectF picture;
        double scale = 1;
        double margin = 0;
    };
    Geometry Layout() const;
    // Each paint and hit test lays out once: a label's place needs only its own item.
    QRectF LabelRect(const Geometry& g, const QFontMetrics& metrics, const dui::MouseItem& item) const;
    // Every label's rectangle, labels on one side moved apart so that none covers another.
    std::vector<QRectF> LabelRects(const Geometry& g, const QFontMetrics& metrics,
                                   const std::vector<dui::MouseItem>& items) const;
    QPointF Map(const Geometry& g, int x, int y) const;

    int m_hover = -1;
};

}  // namespace corvatt::view
