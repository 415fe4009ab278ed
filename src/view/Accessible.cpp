/*
 * Gives the program's own widgets to Qt accessibility through an installed factory that maps
 * edits, controls and windows to interfaces. A control with items shows each item as a child
 * interface that is created when first asked for, registered with Qt and cached by index until the
 * control's interface is destroyed. Edits add the text interface over their line edit. Reads of
 * control state take the UI manager's recursive lock.
 */
#include "view/Accessible.h"

#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/ui/Manager.h"
#include "view/ControlWidget.h"
#include "view/EditWidget.h"
#include "view/WindowWidget.h"

namespace corvatt::view {

// The action name that ItemAccessible offers to activate its item.
QString SelectAction() { return QStringLiteral("select"); }

namespace {

std::recursive_mutex& UiLock() { return dui::Manager::Instance().UiLock(); }

// One item of a control (a list row, a tab, a DPI stage, a report rate). Valid while the
// control lists it.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The widget is held through a QPointer, so once the control is destroyed every query sees
    // null and reports the item as invalid or without a role.
    ItemAccessible(ControlWidget* widget, int index) : m_widget(widget), m_index(index) {}

    bool isValid() const override {
        if (!m_widget) return false;
        std::lock_guard lock(UiLock());
        // An item stays valid while its index is below the control's current count; for example,
        // item 4 turns invalid once the control lists only four items.
        return m_index < m_widget->ItemCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_widget.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name) return {};
        std::lock_guard lock(UiLock());
        return m_widget->ItemName(m_index);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        std::lock_guard lock(UiLock());
        const QRect r = m_widget->ItemRect(m_index);
        // The item rectangle is in the control's coordinates and is moved to screen coordinates:
        // an item at (5, 20) in a control whose corner is at screen (100, 200) becomes (105, 220).
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        if (!m_widget) return QAccessible::NoRole;
        std::lock_guard lock(UiLock());
        return m_widget->ItemRole();
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        std::lock_guard lock(UiLock());
        s.selectable = true;
        s.focusable = true;
        s.selected = m_widget->ItemSelected(m_index);
        // The item is focused only when the control itself has focus and the control's focus item
        // is this index.
        s.focused = m_widget->hasFocus() && m_widget->FocusItem() == m_index;
        s.disabled = !m_widget->isEnabled();
        s.invisible = !m_widget->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {SelectAction(), setFocusAction()}; }
    void doAction(const QString& name) override {
        // Both actions are ignored for an item that is no longer listed or that sits on a disabled
        // control.
        if (!isValid() || !m_widget->isEnabled()) return;
        if (name == SelectAction()) m_widget->ActivateItem(m_index);
        if (name == setFocusAction()) {
            m_widget->setFocus(Qt::OtherFocusReason);
            m_widget->SetFocusItem(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int Index() const { return m_index; }

private:
    QPointer<ControlWidget> m_widget;
    int m_index;
};

// The interface of a control; when the control has items, those items replace its widget children
// as accessible children.
class ControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlAccessible(ControlWidget* widget) : QAccessibleWidget(widget) {}
    ~ControlAccessible() override {
        // A zero slot is an item that was never asked for, so only interfaces that were created
        // are deleted from Qt's registry.
        for (QAccessible::Id id : m_items) {
            if (id != 0) QAccessible::deleteAccessibleInterface(id);
        }
    }

    ControlWidget* Widget() const { return static_cast<ControlWidget*>(widget()); }

    QAccessible::Role role() const override {
        std::lock_guard lock(UiLock());
        return Widget()->AccessibleRole();
    }
    QString text(QAccessible::Text t) const override {
        std::lock_guard lock(UiLock());
        switch (t) {
            case QAccessible::Name: return Widget()->AccessibleName();
            case QAccessible::Description: {
                const QString tip = Widget()->toolTip();
                // The tooltip is dropped when it equals the name, so the same words are not given
                // twice.
                return tip == Widget()->AccessibleName() ? QString() : tip;
            }
            case QAccessible::Value: return Widget()->AccessibleValue();
            default: return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        std::lock_guard lock(UiLock());
        Widget()->AddAccessibleState(s);
        return s;
    }

    bool HasItems() const {
        std::lock_guard lock(UiLock());
        return Widget()->HasItems();
    }
    int childCount() const override {
        if (Widget()->AccessibleLeaf()) return 0;
        if (!HasItems()) return QAccessibleWidget::childCount();
        std::lock_guard lock(UiLock());
        return Widget()->ItemCount();
    }
    QAccessibleInterface* child(int index) const override {
        if (Widget()->AccessibleLeaf()) return nullptr;
        if (!HasItems()) return QAccessibleWidget::child(index);
        if (index < 0 || index >= childCount()) return nullptr;
        // The cache grows with zeros up to the index asked for: asking first for child 3 gives
        // four slots, three of them still empty.
        if (m_items.size() <= static_cast<size_t>(index)) m_items.resize(index + 1, 0);
        if (m_items[index] == 0) {
            // Each item interface is made once and registered, and its id is kept, so the same
            // index yields the same interface each time; indexOfChild relies on that.
            m_items[index] = QAccessible::registerAccessibleInterface(new ItemAccessible(Widget(), index));
        }
        return QAccessible::accessibleInterface(m_items[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (Widget()->AccessibleLeaf()) return -1;
        if (!HasItems()) return QAccessibleWidget::indexOfChild(child);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i] != 0 && QAccessible::accessibleInterface(m_items[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!HasItems()) return QAccessibleWidget::childAt(x, y);
        // x and y are screen coordinates and are compared with the items' screen rectangles. The
        // first item that contains the point wins, and an interface is created for every item
        // checked on the way.
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* item = child(i);
            if (item != nullptr && item->rect().contains(x, y)) return item;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (HasItems()) {
            const int focus = Widget()->FocusItem();
            // No child has focus while the control lacks focus or has no focus item (a negative
            // index).
            return Widget()->hasFocus() && focus >= 0 ? child(focus) : nullptr;
        }
        return QAccessibleWidget::focusChild();
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            int value = 0, minimum = 0, maximum = 0;
            std::lock_guard lock(UiLock());
            // The value interface is offered only while the control reports a range.
            if (Widget()->AccessibleRange(value, minimum, maximum))
                return static_cast<QAccessibleValueInterface*>(this);
            return nullptr;
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QStringList actionNames() const override {
        std::lock_guard lock(UiLock());
        return Widget()->AccessibleActions() + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        QStringList own;
        {
            // The action list is read under the lock, and the lock is released before the action
            // runs.
            std::lock_guard lock(UiLock());
            own = Widget()->AccessibleActions();
        }
        if (own.contains(name)) {
            // An own action on a disabled control does nothing, and it is not passed to Qt either.
            if (Widget()->isEnabled()) Widget()->DoAccessibleAction(name);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QVariant currentValue() const override { return Range(0); }
    QVariant maximumValue() const override { return Range(2); }
    QVariant minimumValue() const override { return Range(1); }
    QVariant minimumStepSize() const override { return 1; }
    void setCurrentValue(const QVariant& value) override {
        if (Widget()->isEnabled()) Widget()->SetAccessibleValue(value.toInt());
    }

private:
    QVariant Range(int which) const {
        // Slot 0 is the value, slot 1 the minimum and slot 2 the maximum, in AccessibleRange's
        // order; with no range, an empty value is returned.
        int v[3] = {0, 0, 0};
        std::lock_guard lock(UiLock());
        if (!Widget()->AccessibleRange(v[0], v[1], v[2])) return {};
        return v[which];
    }

    // The ids of the item interfaces by index, with 0 where none was made yet; the vector is
    // mutable because child() is const yet fills it.
    mutable std::vector<QAccessible::Id> m_items;
};

// An edit: what it holds, its caret and its selection are read through the text interface.
class EditAccessible : public ControlAccessible, public QAccessibleTextInterface {
public:
    explicit EditAccessible(EditWidget* edit) : ControlAccessible(edit) {}

    using ControlAccessible::text;
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return ControlAccessible::interface_cast(type);
    }
    // The field takes the focus for its line (the edit's focus proxy).
    QStringList actionNames() const override {
        QStringList names = ControlAccessible::actionNames();
        // setFocus is added only when neither the control nor Qt listed it, so it appears once.
        if (!names.contains(setFocusAction())) names << setFocusAction();
        return names;
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // There is only one selection, at index 0; for example, three characters selected from
        // position 4 give start 4 and end 7, and otherwise both stay 0.
        if (index != 0 || !Line()->hasSelectedText()) return;
        *start = Line()->selectionStart();
        *end = *start + static_cast<int>(Line()->selectedText().size());
    }
    int selectionCount() const override { return Line()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Line()->deselect(); }
    // Qt gives a start and an end, while the line edit takes a start and a length.
    void setSelection(int, int start, int end) override { Line()->setSelection(start, end - start); }
    int cursorPosition() const override { return Line()->cursorPosition(); }
    void setCursorPosition(int position) override { Line()->setCursorPosition(position); }
    QString text(int start, int end) const override {
        const QString all = Line()->text();
        // An end below 0 or past the text means the end of the text, and start is clamped into the
        // range 0 to end: in hello, (2, -1) gives llo and (7, 3) gives nothing.
        if (end < 0 || end > all.size()) end = static_cast<int>(all.size());
        start = std::clamp(start, 0, end);
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Line()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    QLineEdit* Line() const { return static_cast<EditWidget*>(widget())->LineEdit(); }
};

// A window: a dialog named by its visible title.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->windowTitle();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    // EditWidget is tested before ControlWidget because an edit is also a control; the other order
    // would give it the plain control interface, without the text interface.
    if (auto* edit = qobject_cast<EditWidget*>(object)) return new EditAccessible(edit);
    if (auto* control = qobject_cast<ControlWidget*>(object)) return new ControlAccessible(control);
    if (auto* window = qobject_cast<WindowWidget*>(object)) return new WindowAccessible(window);
    return nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
    static std::once_flag once;
    // call_once installs the factory on the first call only, whichever thread makes it.
    std::call_once(once, [] { QAccessible::installFactory(Factory); });
}

}  // namespace corvatt::view
