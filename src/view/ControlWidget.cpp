/*
 * Base widget for each model control. It maps the dui::MControl's rectangle, enabled state and
 * tool tip onto a QWidget. It paints through the subclass Paint hook under the Manager's UI lock,
 * and turns mouse and keys into Clicked or item focus. Changes go back to the model through
 * Deliver on the event loop, which finds the control by serial in the WidgetRegistry and skips it
 * once removed. DrawFittedText records texts that were elided or clipped during a paint; they
 * become the tool tip when the model gives none. Announce compares the accessible name, value,
 * check and selection with what it last said, and raises events only for the changes.
 */
#include "view/ControlWidget.h"

#include <algorithm>

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "common/ui/MControlFont.h"
#include "common/ui/Manager.h"
#include "view/Theme.h"
#include "view/WidgetRegistry.h"

namespace corvatt::view {

namespace {
// The widget whose Paint runs now (GUI thread only), for the texts it draws.
ControlWidget* s_painting = nullptr;
}  // namespace

ControlWidget::ControlWidget(dui::MControl& control, QWidget* parent)
    : QWidget(parent), m_control(control), m_serial(control.Serial()) {
    setAttribute(Qt::WA_Hover, true);
    setMouseTracking(false);
}

void ControlWidget::SyncFromModel() {
    const dui::Rect r = m_control.GetRect();
    // Negative sizes are clamped to 0, so a rectangle whose right edge is left of its left edge
    // gets width 0.
    setGeometry(r.left, r.top, r.Width() > 0 ? r.Width() : 0, r.Height() > 0 ? r.Height() : 0);
    setEnabled(m_control.IsEnabled());
    const std::string tip = m_control.GetTooltip();
    // The model's tool tip wins; otherwise the elided texts from the last paint are used.
    setToolTip(tip.empty() ? m_elided_tip : theme::ToQt(tip));
    update();
    // Announcements are built only while an accessibility client is active.
    if (QAccessible::isActive()) Announce();
}

void ControlWidget::Announce() {
    const QString name = AccessibleName();
    int value = 0, minimum = 0, maximum = 0;
    // Range controls announce their value as a number; the others use AccessibleValue's text.
    const QString shown = AccessibleRange(value, minimum, maximum) ? QString::number(value) : AccessibleValue();
    QAccessible::State state;
    AddAccessibleState(state);
    int selected = -1;
    const int count = HasItems() ? ItemCount() : 0;
    // Keeps the first selected item only; -1 when none is selected or the control has no items.
    for (int i = 0; i < count && selected < 0; ++i) {
        if (ItemSelected(i)) selected = i;
    }
    // The first call only records, so a new widget raises no change events.
    if (m_announced && name != m_said_name) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (m_announced && shown != m_said_value) {
        QAccessibleValueChangeEvent event(this, shown);
        if (AccessibleRange(value, minimum, maximum)) event.setValue(value);
        QAccessible::updateAccessibility(&event);
    }
    if (m_announced && state.checked != m_said_checked) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Losing the selection (back to -1) raises no event, but -1 is still recorded.
    if (m_announced && selected != m_said_selected && selected >= 0) {
        QAccessibleEvent event(this, QAccessible::Selection);
        event.setChild(selected);
        QAccessible::updateAccessibility(&event);
    }
    m_announced = true;
    m_said_name = name;
    m_said_value = shown;
    m_said_checked = state.checked;
    m_said_selected = selected;
}

void ControlWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The lock is held for the whole paint because Paint reads the model; the registry check skips
    // a control that is already removed while this widget still exists.
    std::lock_guard lock(dui::Manager::Instance().UiLock());
    if (!WidgetRegistry::Instance().IsAlive(m_serial)) return;
    // Cleared so only this paint's texts feed the tool tip.
    m_fits.clear();
    // The outer painting widget is saved and restored, so each Paint records into its own list.
    ControlWidget* const outer = s_painting;
    s_painting = this;
    Paint(painter);
    s_painting = outer;
    UpdateElidedTip();
    if (hasFocus() && DrawsFocusRing()) {
        // With a valid focused item whose rectangle is non-empty, the ring goes around that item;
        // otherwise it goes around FocusRect.
        const bool item = HasItems() && m_focus_item >= 0 && m_focus_item < ItemCount();
        const QRect item_rect = item ? ItemRect(m_focus_item) : QRect();
        DrawFocusRing(painter, item_rect.isEmpty() ? FocusRect() : QRectF(item_rect));
    }
}

void ControlWidget::UpdateElidedTip() {
    QStringList elided;
    for (const TextFit& fit : m_fits) {
        // Duplicates are dropped, and the tool tip lists one text per line.
        if ((fit.elided || fit.clipped) && !elided.contains(fit.text)) elided << fit.text;
    }
    m_elided_tip = elided.join(QLatin1Char('\n'));
    // Replaces the tool tip only when the model has none, and only if it changed.
    if (m_control.GetTooltip().empty() && toolTip() != m_elided_tip) setToolTip(m_elided_tip);
}

void ControlWidget::DrawFittedText(QPainter& painter, const QRectF& r, int flags, const QString& text) {
    TextFit fit{text, r, false, false};
    const QFontMetricsF metrics(painter.fontMetrics());
    constexpr double kSlack = 0.5;
    // Empty text or zero width is drawn as it is and recorded as fitting.
    if (text.isEmpty() || r.width() <= 0) {
        painter.drawText(r, flags, text);
    } else if ((flags & Qt::TextWordWrap) == 0 && !text.contains(QLatin1Char('\n'))) {
        // A half-pixel slack keeps rounding from eliding text that just fits.
        if (metrics.horizontalAdvance(text) > r.width() + kSlack) {
            fit.elided = true;
            painter.drawText(r, flags, metrics.elidedText(text, Qt::ElideRight, r.width()));
        } else {
            painter.drawText(r, flags, text);
        }
        // Clipped when the font height exceeds the rectangle by more than 2: 17 pixels of text in
        // a 14-pixel rectangle is clipped (17 > 16).
        fit.clipped = metrics.ascent() + metrics.descent() > r.height() + 2;
    } else {
        const QRectF needed = metrics.boundingRect(r, flags, text);
        if (needed.height() <= r.height() + kSlack && needed.width() <= r.width() + kSlack) {
            painter.drawText(r, flags, text);
        } else {
            // As many whole lines as fit; the last of them ends in an ellipsis.
            const int lines = std::max(1, static_cast<int>((r.height() + kSlack) / metrics.lineSpacing()));
            QStringList shown;
            QString rest = text.simplified();
            const bool wrap = (flags & Qt::TextWordWrap) != 0;
            for (int line = 0; line < lines && !rest.isEmpty(); ++line) {
                if (line == lines - 1) {
                    shown << metrics.elidedText(rest, Qt::ElideRight, r.width());
                    break;
                }
                int cut = rest.size();
                // Cuts back to the last blank before the cut when wrapping, or one character at a
                // time, until the prefix fits.
                while (cut > 0 && metrics.horizontalAdvance(rest.left(cut)) > r.width()) {
                    const int blank = wrap ? rest.lastIndexOf(QLatin1Char(' '), cut - 1) : -1;
                    cut = blank > 0 ? blank : cut - 1;
                }
                // At least one character per line, so the loop moves on even when a single
                // character is too wide.
                cut = std::max(cut, 1);
                shown << rest.left(cut);
                rest = rest.mid(cut).trimmed();
            }
            fit.elided = true;
            // Word wrap is removed because the lines are already broken.
            painter.drawText(r, flags & ~Qt::TextWordWrap, shown.join(QLatin1Char('\n')));
            fit.clipped = metrics.ascent() + metrics.descent() > r.height() + 2;
        }
    }
    // Recorded only when called during some ControlWidget's Paint.
    if (s_painting != nullptr) s_painting->m_fits.push_back(fit);
}

QRectF ControlWidget::FocusRect() const { return QRectF(rect()); }

void ControlWidget::DrawFocusRing(QPainter& painter, QRectF around) const {
    painter.save();
    painter.setPen(QPen(theme::Accent(), 2));
    painter.setBrush(Qt::NoBrush);
    const QRectF r = around.adjusted(1, 1, -1, -1);
    // The radius is half the height, up to 8.
    const double radius = std::min(8.0, r.height() / 2);
    painter.drawRoundedRect(r, radius, radius);
    painter.restore();
}

QString ControlWidget::ShownText() const {
    if (const auto* text = dynamic_cast<const dui::MControlFont*>(&m_control)) {
        return theme::ToQt(text->GetTitle()).trimmed();
    }
    return {};
}

QString ControlWidget::AccessibleName() const {
    QString name = ShownText();
    // The name falls back from the title to the tool tip, then to the model's accessible name.
    if (name.isEmpty()) name = theme::ToQt(m_control.GetTooltip());
    if (name.isEmpty()) name = theme::ToQt(m_control.GetAccessibleName());
    return name;
}

void ControlWidget::AddAccessibleState(QAccessible::State& state) const {
    // The base state only marks item lists as single-selection.
    if (HasItems()) state.multiSelectable = false;
}

void ControlWidget::SetFocusItem(int index) {
    int count;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        // Only the count is read under the lock; the rest runs without it.
        count = ItemCount();
    }
    if (count <= 0) {
        m_focus_item = -1;
        return;
    }
    // Clamped, so focus past the end stays on the last item; an unchanged index returns with no
    // repaint and no event.
    index = std::clamp(index, 0, count - 1);
    if (index == m_focus_item) return;
    m_focus_item = index;
    update();
    // The child focus event is raised only while this widget has keyboard focus.
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

void ControlWidget::focusInEvent(QFocusEvent* event) {
    if (HasItems()) {
        int start = 0;
        {
            std::lock_guard lock(dui::Manager::Instance().UiLock());
            const int count = ItemCount();
            // Keeps a valid earlier focus item; otherwise it starts on the first selected item,
            // else on 0.
            if (m_focus_item >= 0 && m_focus_item < count) {
                start = m_focus_item;
            } else {
                for (int i = 0; i < count; ++i) {
                    if (ItemSelected(i)) {
                        start = i;
                        break;
                    }
                }
            }
        }
        // Reset to -1 so SetFocusItem sees a change and raises the focus event even when start
        // equals the old index.
        m_focus_item = -1;
        SetFocusItem(start);
    }
    update();
    QWidget::focusInEvent(event);
}

void ControlWidget::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void ControlWidget::keyPressEvent(QKeyEvent* event) {
    if (!HasItems()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int count;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        count = ItemCount();
    }
    // With no focused item, arrows start from 0, so Down goes to item 1.
    const int focus = std::max(0, m_focus_item);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up: SetFocusItem(focus - 1); break;
        case Qt::Key_Right:
        case Qt::Key_Down: SetFocusItem(focus + 1); break;
        case Qt::Key_Home: SetFocusItem(0); break;
        case Qt::Key_End: SetFocusItem(count - 1); break;
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Activation needs a focused item inside the current count.
            if (m_focus_item >= 0 && m_focus_item < count) ActivateItem(m_focus_item);
            break;
        default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ControlWidget::enterEvent(QEnterEvent*) {
    m_hovered = true;
    update();
}

void ControlWidget::leaveEvent(QEvent*) {
    m_hovered = false;
    // Leaving cancels a press, so a later release does not click.
    m_pressed = false;
    update();
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    event->accept();
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool was_pressed = m_pressed;
    m_pressed = false;
    update();
    // Clicks only for a left-button release inside the widget after a press that was not
    // cancelled.
    if (event->button() == Qt::LeftButton && was_pressed && rect().contains(event->pos())) {
        if (HasItems()) {
            // The keys go on from the item clicked.
            int clicked = -1;
            {
                std::lock_guard lock(dui::Manager::Instance().UiLock());
                // Focus moves to the first item whose rectangle holds the point.
                for (int i = 0; i < ItemCount() && clicked < 0; ++i) {
                    if (ItemRect(i).contains(event->pos())) clicked = i;
                }
            }
            if (clicked >= 0) SetFocusItem(clicked);
        }
        Clicked(event->pos());
    }
    event->accept();
}

void ControlWidget::Deliver(std::function<void(dui::MControl&)> fn) {
    const uint64_t serial = m_serial;
    // Posted to the next turn of the event loop on the application object; the control is looked
    // up by serial at that point, and fn is skipped if it is gone.
    QTimer::singleShot(0, QCoreApplication::instance(), [serial, fn = std::move(fn)] {
        if (dui::MControl* control = WidgetRegistry::Instance().FindControl(serial)) fn(*control);
    });
}

}  // namespace corvatt::view
