/*
 * Lays DPI stages out as cards in one row, paints them from the model and puts an editable line
 * edit over each listed card for its value. SyncFromModel caches the stage count, places the
 * fields and copies the model's texts into them. Focus changes and keys inside the fields reach
 * eventFilter, which commits, reverts or selects. Every model change (commit, select, colour
 * request, OnFocus) goes through Deliver, so it runs after the current Qt event. CardRect is the
 * one source of geometry for painting, hit tests, field placement and accessible item rects.
 */
#include "view/DPIControlWidget.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "common/ui/Manager.h"
#include "common/ui/Types.h"
#include "view/Theme.h"

namespace corvatt::view {

namespace {
// Transparent and borderless, so each field looks like part of the painted card under it.
const char* kFieldStyle =
    "QLineEdit { background: transparent; border: none; color: #e6e9ee; "
    "selection-background-color: #2a5f7a; }";
}  // namespace

// All kMaxStages fields are created up front and hidden; PlaceFields shows only the first count of
// them. Each field is a child of this widget, and each validator is a child of its field. Input is
// limited to at most 5 digits.
DPIControlWidget::DPIControlWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < dui::DPIControl::kMaxStages; ++i) {
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setStyleSheet(kFieldStyle);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(5);
        field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
        field->setFont(theme::Font({}, 17, true));
        field->setCursor(Qt::IBeamCursor);
        // Not a Tab stop of its own: the cards are one, and typing on a card opens its field.
        field->setFocusPolicy(Qt::ClickFocus);
        // Lets eventFilter see each field's focus and key events before the field handles them.
        field->installEventFilter(this);
        field->hide();
        m_fields[i] = field;
    }
}

// Cards are at most 132 wide, shrink to fit count cards with 10 between them, are centred and take
// the full height. For example, width 700 and count 4 gives (700 - 30) / 4 = 167.5, capped to 132,
// so total is 558 and left is 71. Width 500 gives 117.5, total 500 and left 0. A count of zero or
// less gives an empty rect, and stage is not checked against count.
QRectF DPIControlWidget::CardRect(int stage, int count) const {
    if (count <= 0) return {};
    const double gap = 10;
    const double w = std::min(132.0, (width() - gap * (count - 1)) / count);
    const double total = w * count + gap * (count - 1);
    const double left = (width() - total) / 2;
    return {left + stage * (w + gap), 0, w, double(height())};
}

// A square 10 in from the card's top-right corner with side min(18, height / 4). A 40-high card
// gets a 10 × 10 mark.
QRectF DPIControlWidget::ColorRect(int stage, int count) const {
    const QRectF card = CardRect(stage, count);
    const double d = std::min(18.0, card.height() / 4);
    return {card.right() - d - 10, card.top() + 10, d, d};
}

// Field height is min(30, card height / 2.4), inset 8 on each side and centred 6 below the card's
// middle, which keeps it clear of the stage number. A 60-high card gives h = 25 and a field top of
// 30 - 12.5 + 6 = 23.5.
void DPIControlWidget::PlaceFields(int count) {
    for (int i = 0; i < dui::DPIControl::kMaxStages; ++i) {
        if (i >= count) {
            m_fields[i]->hide();
            continue;
        }
        const QRectF card = CardRect(i, count);
        const double h = std::min(30.0, card.height() / 2.4);
        m_fields[i]->setGeometry(QRectF(card.left() + 8, card.center().y() - h / 2 + 6, card.width() - 16, h).toRect());
        m_fields[i]->show();
    }
}

void DPIControlWidget::SyncFromModel() {
    ControlWidget::SyncFromModel();
    const auto& dpi = static_cast<const dui::DPIControl&>(Control());
    // Cached so resizeEvent can place the fields without reading the model.
    m_count = dpi.GetItemCount();
    PlaceFields(m_count);
    for (int i = 0; i < m_count; ++i) {
        QLineEdit* field = m_fields[i];
        const QString text = theme::ToQt(dpi.GetEditText(i));
        // Keep what the user is typing; anything else shows the model.
        if (field->hasFocus() && field->isModified()) continue;
        if (field->text() != text) field->setText(text);
        field->setModified(false);
    }
}

void DPIControlWidget::resizeEvent(QResizeEvent* event) {
    PlaceFields(m_count);
    ControlWidget::resizeEvent(event);
}

// The modified flag is cleared first, so Enter followed by the focus-out it may cause commits only
// once. The UI lock is held only to compare with the model. An equal text returns false and sends
// nothing; otherwise a copy of the text goes to CommitEdit later and true is returned.
bool DPIControlWidget::Commit(int stage) {
    QLineEdit* field = m_fields[stage];
    if (!field->isModified()) return false;
    field->setModified(false);
    const std::string text = field->text().toStdString();
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        if (text == static_cast<const dui::DPIControl&>(Control()).GetEditText(stage)) return false;
    }
    Deliver([stage, text](dui::MControl& c) { static_cast<dui::DPIControl&>(c).CommitEdit(stage, text); });
    return true;
}

// Ignores any stage outside [0, m_count), including -1 when no item has the focus. Selecting all
// makes the next keystroke replace the value.
void DPIControlWidget::EditStage(int stage) {
    if (stage < 0 || stage >= m_count) return;
    m_fields[stage]->setFocus(Qt::OtherFocusReason);
    m_fields[stage]->selectAll();
}

// Finds which field the event belongs to. Objects that are not fields fall through to the base
// filter, as do focus events, so the field still receives them.
bool DPIControlWidget::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < dui::DPIControl::kMaxStages; ++i) {
        if (watched != m_fields[i]) continue;
        if (event->type() == QEvent::FocusIn) {
            // A click into the field picks the stage; the keyboard reaching it does not.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                Deliver([i](dui::MControl& c) { static_cast<dui::DPIControl&>(c).OnFocus(i); });
            }
            SetFocusItem(i);
            update();
        } else if (event->type() == QEvent::FocusOut) {
            Commit(i);
            update();
        } else if (event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
            // Enter commits a changed value, else selects the stage.
            if (!Commit(i)) ActivateItem(i);
            // Consumed, so the field itself never sees Enter.
            return true;
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            {
                // The model's text is restored and the flag cleared before focus moves to the
                // widget. The FocusOut that follows then finds nothing to commit.
                std::lock_guard lock(dui::Manager::Instance().UiLock());
                m_fields[i]->setText(theme::ToQt(static_cast<const dui::DPIControl&>(Control()).GetEditText(i)));
            }
            m_fields[i]->setModified(false);
            setFocus(Qt::OtherFocusReason);
            SetFocusItem(i);
            return true;
        }
    }
    return ControlWidget::eventFilter(watched, event);
}

// Runs with the UI lock held. The count comes from the model's stage list rather than m_count. The
// 0.5 inset puts the 1-pixel border on pixel centres.
void DPIControlWidget::Paint(QPainter& painter) {
    const auto& dpi = static_cast<const dui::DPIControl&>(Control());
    const auto stages = dpi.GetStages();
    const int count = static_cast<int>(stages.size());
    const int selected = dpi.GetSelectItem();
    const QColor accent = theme::Accent();
    for (int i = 0; i < count; ++i) {
        const QRectF card = CardRect(i, count).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor color = theme::FromArgb(dui::RgbToArgb(stages[i].color));
        const bool is_selected = i == selected;
        painter.setPen(QPen(is_selected ? accent : theme::Border(), is_selected ? 2 : 1));
        painter.setBrush(is_selected ? theme::SurfaceHover() : theme::Surface());
        painter.drawRoundedRect(card, 10, 10);
        // The stage's colour as a bar along the bottom edge and a round mark.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(card.left() + 10, card.bottom() - 7, card.width() - 20, 3), 1.5, 1.5);
        const QRectF mark = ColorRect(i, count);
        // The brush is still the stage colour, so the mark is filled with it. The ring is darkened
        // for unselected stages; darker(100) leaves the colour unchanged.
        painter.setPen(QPen(theme::Text().darker(is_selected ? 100 : 160), 1.5));
        painter.drawEllipse(mark);
        painter.setFont(theme::Font({}, 13));
        painter.setPen(is_selected ? accent : theme::TextMuted());
        painter.drawText(QRectF(card.left() + 12, card.top() + 6, card.width() / 2, 26),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(i + 1));
        // The ring surrounds the whole card while its field has the keyboard focus.
        if (m_fields[i]->hasFocus()) DrawFocusRing(painter, CardRect(i, count));
    }
}

// Under the lock, the colour mark is tested first with a 4-pixel margin (an 18 mark gets a 26 hit
// square) and wins at once. Otherwise the last card containing pos wins. Delivery happens after
// the lock is released.
void DPIControlWidget::Clicked(QPoint pos) {
    int stage = -1;
    bool color = false;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        const int count = static_cast<const dui::DPIControl&>(Control()).GetItemCount();
        for (int i = 0; i < count; ++i) {
            if (ColorRect(i, count).adjusted(-4, -4, 4, 4).contains(pos)) {
                stage = i;
                color = true;
                break;
            }
            if (CardRect(i, count).contains(pos)) stage = i;
        }
    }
    if (stage < 0) return;
    if (color) {
        Deliver([stage](dui::MControl& c) { static_cast<dui::DPIControl&>(c).ClickColor(stage); });
    } else {
        Deliver([stage](dui::MControl& c) { static_cast<dui::DPIControl&>(c).SelectStage(stage); });
    }
}

void DPIControlWidget::keyPressEvent(QKeyEvent* event) {
    const int stage = FocusItem();
    const int key = event->key();
    // C and F2 are accepted even when no item has the focus; they just do nothing then.
    if (key == Qt::Key_C) {
        if (stage >= 0) Deliver([stage](dui::MControl& c) { static_cast<dui::DPIControl&>(c).ClickColor(stage); });
        event->accept();
        return;
    }
    if (key == Qt::Key_F2) {
        EditStage(stage);
        event->accept();
        return;
    }
    // The field is focused with its text selected, and the same key is resent to it. Pressing 8 on
    // a card showing 1600 leaves "8". This typing marks the field modified, so leaving it commits.
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && stage >= 0 && stage < m_count) {
        EditStage(stage);
        QKeyEvent typed(event->type(), key, event->modifiers(), event->text());
        QCoreApplication::sendEvent(m_fields[stage], &typed);
        event->accept();
        return;
    }
    // The arrow keys, Home, End, Space and Enter are handled here for the focused item.
    ControlWidget::keyPressEvent(event);
}

int DPIControlWidget::ItemCount() const { return static_cast<const dui::DPIControl&>(Control()).GetItemCount(); }

// With the word "Stage" and value "800", index 0 gives "Stage 1, 800". An empty word gives "1,
// 800".
QString DPIControlWidget::ItemName(int index) const {
    const auto& dpi = static_cast<const dui::DPIControl&>(Control());
    const QString word = theme::ToQt(dpi.GetAccessibleItemName());
    const QString value = theme::ToQt(dpi.GetEditText(index));
    return (word.isEmpty() ? QString() : word + QLatin1Char(' ')) + QString::number(index + 1) + QStringLiteral(", ") +
           value;
}

// Rounds the fractional card rect outward to whole pixels.
QRect DPIControlWidget::ItemRect(int index) const { return CardRect(index, ItemCount()).toAlignedRect(); }

bool DPIControlWidget::ItemSelected(int index) const {
    return static_cast<const dui::DPIControl&>(Control()).GetSelectItem() == index;
}

// Does the same as a click on the card body.
void DPIControlWidget::ActivateItem(int index) {
    Deliver([index](dui::MControl& c) { static_cast<dui::DPIControl&>(c).SelectStage(index); });
}

}  // namespace corvatt::view
