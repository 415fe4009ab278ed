#pragma once

#include <QLineEdit>

#include "view/ControlWidget.h"

namespace corvatt::view {

// MEdit, NumberEdit, NumberEdit2: a rounded field holding a frameless line edit. Typing,
// focus changes and Enter are handed to the model (TypeText, FocusIn, FocusOut, Enter); the
// model's text is shown again whenever no typed text is still on its way to the model.
class EditWidget : public ControlWidget {
    Q_OBJECT
public:
    EditWidget(dui::MControl& control, QWidget* parent);

    QAccessible::Role AccessibleRole() const override { return QAccessible::EditableText; }
    // An edit is named by its hint, not by what was typed into it.
    QString ShownText() const override { return m_line->placeholderText(); }
    QString AccessibleValue() const override { return m_line->text(); }
    void AddAccessibleState(QAccessible::State& state) const override;
    bool AccessibleLeaf() const override { return true; }
    // A screen reader moves the focus into the field.
    QStringList AccessibleActions() const override;
    void DoAccessibleAction(const QString& action) override;

    void SyncFromModel() override;
    QLineEdit* LineEdit() const { return m_line; }

protected:
    bool DrawsFocusRing() const override { return false; }
    void Paint(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_line;
    int m_pending = 0;
    bool m_number_only = false;
};

}  // namespace corvatt::view
