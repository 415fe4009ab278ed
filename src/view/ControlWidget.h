#pragma once

#include <QAccessible>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "common/ui/MControl.h"

namespace corvatt::view {

// Base of the widget of one model control. It paints from the model (taking the UI lock) and
// hands user input back to the model after the current Qt event is done, so a handler that
// runs a modal loop or destroys windows never runs inside a widget's event.
class ControlWidget : public QWidget {
    Q_OBJECT
public:
    // One text drawn at the last paint: where, and whether it had to be elided (its whole text
    // is then the widget's tool tip) or could not be shown whole even so (clipped).
    struct TextFit {
        QString text;
        QRectF rect;
        bool elided = false;
        bool clipped = false;
    };

    ControlWidget(dui::MControl& control, QWidget* parent);

    dui::MControl& Control() const { return m_control; }
    uint64_t ControlSerial() const { return m_serial; }

    // Called by the host on the GUI thread with the UI lock held, when the control is dirty.
    virtual void SyncFromModel();

    // What a screen reader is told; called with the UI lock held.
    virtual QAccessible::Role AccessibleRole() const { return QAccessible::Client; }
    // The text the control shows (empty when it shows none).
    virtual QString ShownText() const;
    // The shown text, else the tool tip, else the model's accessible name.
    QString AccessibleName() const;
    virtual QString AccessibleValue() const { return {}; }
    virtual void AddAccessibleState(QAccessible::State& state) const;
    virtual QStringList AccessibleActions() const { return {}; }
    // Runs an action of AccessibleActions() (no lock held).
    virtual void DoAccessibleAction(const QString& /*action*/) {}
    // Sliders and progress bars: false when the control has no range.
    virtual bool AccessibleRange(int& /*value*/, int& /*minimum*/, int& /*maximum*/) const { return false; }
    virtual void SetAccessibleValue(int /*value*/) {}
    // True when the widget's own child widgets are not shown to a screen reader.
    virtual bool AccessibleLeaf() const { return false; }

    // The texts of the last paint.
    const std::vector<TextFit>& TextFits() const { return m_fits; }
    // Draws text in r with the painter's font. A line too wide for r is elided; a wrapped text
    // too tall for r is cut after its last whole line, which is elided. Either way the whole
    // text becomes the tool tip of the widget being painted.
    static void DrawFittedText(QPainter& painter, const QRectF& r, int flags, const QString& text);

    // Items (list rows, tabs, DPI stages, report rates): children for a screen reader and focus
    // stops for the arrow keys. Called with the UI lock held.
    virtual bool HasItems() const { return false; }
    virtual int ItemCount() const { return 0; }
    virtual QString ItemName(int /*index*/) const { return {}; }
    virtual QRect ItemRect(int /*index*/) const { return {}; }
    virtual bool ItemSelected(int /*index*/) const { return false; }
    virtual QAccessible::Role ItemRole() const { return QAccessible::ListItem; }
    // Selects an item as a click on it does (no lock held).
    virtual void ActivateItem(int /*index*/) {}
    // The item with the keyboard focus (-1: none). Moving it never selects anything.
    int FocusItem() const { return m_focus_item; }
    void SetFocusItem(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Items: the arrow keys, Home and End move the focus, Space and Enter select.
    void keyPressEvent(QKeyEvent* event) override;

    // The focus ring in the accent colour: around the focused item, else around FocusRect().
    void DrawFocusRing(QPainter& painter, QRectF around) const;
    virtual QRectF FocusRect() const;
    // False for widgets that draw their own focus (edits).
    virtual bool DrawsFocusRing() const { return true; }

    // Painting with the UI lock held.
    virtual void Paint(QPainter& painter) = 0;
    // A click released inside the widget (left button).
    virtual void Clicked(QPoint /*pos*/) {}

    // Runs fn on the control later on the GUI thread, if the control still exists then.
    void Deliver(std::function<void(dui::MControl&)> fn);

    bool Hovered() const { return m_hovered; }
    bool Pressed() const { return m_pressed; }
    // Ends a press without a click (a press that became a drag).
    void CancelPress() {
        m_pressed = false;
        update();
    }

private:
    dui::MControl& m_control;
    uint64_t m_serial;
    std::vector<TextFit> m_fits;
    // The tool tip this widget set for elided texts (the model's own tool tip wins).
    QString m_elided_tip;
    void UpdateElidedTip();
    bool m_hovered = false;
    bool m_pressed = false;
    int m_focus_item = -1;
    // What a screen reader was last told, to announce changes (lock held).
    void Announce();
    bool m_announced = false;
    QString m_said_name;
    QString m_said_value;
    bool m_said_checked = false;
    int m_said_selected = -1;
};

}  // namespace corvatt::view
