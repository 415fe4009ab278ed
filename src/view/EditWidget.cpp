/*
 * Wraps a frameless QLineEdit in a painted rounded frame and connects it to an MEdit model. Edits,
 * Enter and focus changes go to the model through Deliver, and SyncFromModel copies the font,
 * alignment, limits, validator and text back. The m_pending counter goes up on each edit and down
 * when that edit's delivered function runs. While it is above zero, SyncFromModel does not
 * overwrite typed text that the model has not yet applied.
 */
#include "view/EditWidget.h"

#include <QAccessibleActionInterface>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "common/ui/MEdit.h"
#include "view/Theme.h"

namespace corvatt::view {

namespace {
const char* kLineStyle =
    "QLineEdit { background: transparent; border: none; color: #e6e9ee; "
    "selection-background-color: #2a5f7a; }";
}  // namespace

EditWidget::EditWidget(dui::MControl& control, QWidget* parent)
    : ControlWidget(control, parent), m_line(new QLineEdit(this)) {
    m_line->setFrame(false);
    m_line->setStyleSheet(kLineStyle);
    // The filter lets eventFilter report the inner line's focus changes to the model and repaint
    // the frame, whose border colour and width follow that focus.
    m_line->installEventFilter(this);
    setFocusProxy(m_line);
    setCursor(Qt::IBeamCursor);
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString& text) {
        ++m_pending;
        const std::string typed = text.toStdString();
        // The delivered function may run after this widget is destroyed; the QPointer is null
        // then, so the counter is only touched on a live widget.
        QPointer<EditWidget> self(this);
        Deliver([self, typed](dui::MControl& c) {
            if (self) --self->m_pending;
            static_cast<dui::MEdit&>(c).TypeText(typed);
        });
    });
    connect(m_line, &QLineEdit::returnPressed, this,
            [this] { Deliver([](dui::MControl& c) { static_cast<dui::MEdit&>(c).Enter(); }); });
}

bool EditWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_line) {
        if (event->type() == QEvent::FocusIn) {
            Deliver([](dui::MControl& c) { static_cast<dui::MEdit&>(c).FocusIn(); });
            update();
        } else if (event->type() == QEvent::FocusOut) {
            Deliver([](dui::MControl& c) { static_cast<dui::MEdit&>(c).FocusOut(); });
            update();
        }
    }
    return ControlWidget::eventFilter(watched, event);
}

void EditWidget::SyncFromModel() {
    ControlWidget::SyncFromModel();
    const auto& edit = static_cast<const dui::MEdit&>(Control());
    m_line->setFont(theme::Font(edit.GetFontName(), edit.GetFontSize(), edit.IsBold()));
    // The line edit shows a single line, so word wrap is cleared from the flags.
    m_line->setAlignment(Qt::Alignment(theme::TextFlags(edit.GetAlignment()) & ~Qt::TextWordWrap));
    m_line->setReadOnly(edit.IsReadOnly());
    m_line->setPlaceholderText(theme::ToQt(edit.GetHint()));
    // A model limit of zero or less means no limit of its own; 32767 is Qt's default maximum
    // length.
    m_line->setMaxLength(edit.GetMaxLength() > 0 ? edit.GetMaxLength() : 32767);
    // The validator is rebuilt only when the flag changes. It accepts an optional leading minus
    // followed by digits, and it also accepts an empty field.
    if (edit.IsNumberOnly() != m_number_only) {
        m_number_only = edit.IsNumberOnly();
        m_line->setValidator(
            m_number_only ? new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), m_line)
                          : nullptr);
    }
    const QString text = theme::ToQt(edit.GetEditText());
    // Example: after "abc" is typed, m_pending is 1 until its delivery runs, so the older model
    // text is not pushed into the line. Once the counter is 0, a differing model text replaces the
    // line's text, and the cursor stays where it was, limited to the new end.
    if (m_pending == 0 && m_line->text() != text) {
        const int cursor = m_line->cursorPosition();
        m_line->setText(text);
        m_line->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
}

void EditWidget::resizeEvent(QResizeEvent* event) {
    m_line->setGeometry(rect().adjusted(10, 2, -10, -2));
    ControlWidget::resizeEvent(event);
}

void EditWidget::Paint(QPainter& painter) {
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool focused = m_line->hasFocus();
    painter.setPen(QPen(focused     ? theme::Accent()
                        : Hovered() ? theme::Border().lighter(150)
                                    : theme::Border(),
                        focused ? 1.5 : 1));
    painter.setBrush(Control().IsEnabled() ? theme::Background().lighter(115) : theme::Surface());
    const double radius = std::min(8.0, r.height() / 2);
    painter.drawRoundedRect(r, radius, radius);
}

void EditWidget::AddAccessibleState(QAccessible::State& state) const {
    state.editable = !m_line->isReadOnly();
    state.readOnly = m_line->isReadOnly();
    state.focused = m_line->hasFocus();
    state.focusable = true;
}

QStringList EditWidget::AccessibleActions() const { return {QAccessibleActionInterface::setFocusAction()}; }

void EditWidget::DoAccessibleAction(const QString& action) {
    if (action == QAccessibleActionInterface::setFocusAction()) m_line->setFocus(Qt::OtherFocusReason);
}

}  // namespace corvatt::view
