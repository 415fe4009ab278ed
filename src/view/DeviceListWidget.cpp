/*
 * Shows the model's device rows as cards, stacked top-down when the widget is taller than wide and
 * otherwise side by side and centred. Each card has a picture or a drawn outline, an online dot
 * with the name, and a version and battery line. Mouse tracking keeps m_hover current for
 * highlighting. Clicks and accessible activation both deliver ActivateRow. Cards() supplies the
 * geometry for painting, hit testing and accessible item rects.
 */
#include "view/DeviceListWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/ui/CDeviceList.h"
#include "common/ui/Manager.h"
#include "view/Theme.h"

namespace corvatt::view {

DeviceListWidget::DeviceListWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent would only arrive while a button is held, and hover would
    // not follow the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

// In a tall widget, cards are full width, at most 160 high and top-aligned. Otherwise they are
// full height, at most 300 wide and centred, with 24 between them. Width 1000 with 3 rows gives
// (1000 - 48) / 3 = 317, capped to 300, so total is 948 and left is 26.
std::vector<QRect> DeviceListWidget::Cards(int count) const {
    std::vector<QRect> cards;
    if (count <= 0) return cards;
    const int gap = 24;
    if (height() > width()) {
        const int h = std::min(160, (height() - gap * (count - 1)) / count);
        for (int i = 0; i < count; ++i) cards.emplace_back(0, i * (h + gap), width(), h);
        return cards;
    }
    const int w = std::min(300, (width() - gap * (count - 1)) / count);
    const int total = count * w + (count - 1) * gap;
    const int left = (width() - total) / 2;
    for (int i = 0; i < count; ++i) cards.emplace_back(left + i * (w + gap), 0, w, height());
    return cards;
}

// Reads the row count, so the caller must hold the UI lock. Returns -1 outside every card,
// including the gaps.
int DeviceListWidget::RowAt(QPoint pos) const {
    const auto& list = static_cast<const dui::CDeviceList&>(Control());
    const auto cards = Cards(list.GetRowCount());
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].contains(pos)) return static_cast<int>(i);
    }
    return -1;
}

void DeviceListWidget::Paint(QPainter& painter) {
    const auto& list = static_cast<const dui::CDeviceList&>(Control());
    const auto rows = list.GetRows();
    const auto cards = Cards(static_cast<int>(rows.size()));
    // A selected card's accent border takes precedence over the hover border; only the fill
    // follows hover.
    const int selected = list.GetSelectIndex();
    const QString label = theme::ToQt(list.GetVersionLabel());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const QRectF card = QRectF(cards[i]).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool online = row.IsOnline();
        const bool hot = static_cast<int>(i) == m_hover;
        painter.setPen(QPen(static_cast<int>(i) == selected ? theme::Accent()
                            : hot                           ? theme::Border().lighter(140)
                                                            : theme::Border(),
                            static_cast<int>(i) == selected ? 2 : 1));
        painter.setBrush(hot ? theme::SurfaceHover() : theme::Surface());
        painter.drawRoundedRect(card, 14, 14);

        // Picture.
        const double text_block = 86;
        // Everything in the card except a 20 margin and the bottom 86 for text. Anything under 10
        // high gets no picture at all.
        QRectF pic_area = card.adjusted(20, 20, -20, -text_block);
        const QPixmap image = theme::Image(row.image);
        // Offline rows show a faded picture. Opacity is reset before the text is drawn.
        painter.setOpacity(online ? 1.0 : 0.35);
        if (!image.isNull() && pic_area.height() > 10) {
            QSizeF size = image.size();
            // Fits the image inside the area and centres it. A 400 × 200 image in a 200 × 150 area
            // is drawn 200 × 100.
            size.scale(pic_area.size(), Qt::KeepAspectRatio);
            painter.drawPixmap(QRectF(pic_area.center().x() - size.width() / 2,
                                      pic_area.center().y() - size.height() / 2, size.width(), size.height()),
                               image, image.rect());
        } else if (pic_area.height() > 10) {
            // No picture: a simple mouse outline.
            const double h = std::min(pic_area.height(), pic_area.width() * 1.3);
            const QRectF body(pic_area.center().x() - h / 2.6, pic_area.center().y() - h / 2, h / 1.3, h);
            painter.setPen(QPen(theme::TextMuted(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(body, body.width() / 2, body.width() / 2);
            painter.drawLine(QPointF(body.center().x(), body.top()),
                             QPointF(body.center().x(), body.top() + body.height() * 0.35));
        }
        painter.setOpacity(1.0);

        // Name with the online mark.
        const QRectF name_rect(card.left() + 16, card.bottom() - text_block + 8, card.width() - 32, 26);
        painter.setFont(theme::Font({}, 17));
        const QString full_name = theme::ToQt(row.name);
        // Capped at the rect width minus 20 so the dot, an 8-pixel circle plus a 10-pixel gap, and
        // the name stay centred as one group. A 100-pixel name gives a 118-wide group starting 59
        // left of centre.
        const int name_width =
            std::min(painter.fontMetrics().horizontalAdvance(full_name), static_cast<int>(name_rect.width()) - 20);
        const double dot_x = name_rect.center().x() - (name_width + 18) / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(online ? theme::Ok() : theme::TextMuted().darker(140));
        painter.drawEllipse(QRectF(dot_x, name_rect.center().y() - 4, 8, 8));
        painter.setPen(online ? theme::Text() : theme::TextMuted());
        // A longer name is elided to this width, and its full text becomes the tool tip.
        DrawFittedText(painter, QRectF(dot_x + 18, name_rect.top(), name_width + 2, name_rect.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, full_name);

        // Version and battery.
        QStringList details;
        if (!row.version.empty()) {
            // Label "FW" with version "1.2" gives "FW V1.2"; an empty label gives "V1.2".
            details << (label.isEmpty() ? QString() : label + QStringLiteral(" ")) + QStringLiteral("V") +
                           theme::ToQt(row.version);
        }
        // Battery is shown only when above 0 and is capped at 100%. The parts are joined by a
        // spaced middle dot.
        if (row.battery > 0) details << QStringLiteral("%1%").arg(std::min(row.battery, 100));
        painter.setFont(theme::Font({}, 13));
        painter.setPen(theme::TextMuted());
        DrawFittedText(painter, QRectF(card.left() + 12, name_rect.bottom() + 4, card.width() - 24, 22),
                       Qt::AlignHCenter | Qt::AlignVCenter, details.join(QStringLiteral("   \u00B7   ")));
    }
}

void DeviceListWidget::Clicked(QPoint pos) {
    int index;
    {
        // The lock covers only the hit test; Deliver runs after it is released.
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        index = RowAt(pos);
    }
    if (index < 0) return;
    Deliver([index](dui::MControl& control) { static_cast<dui::CDeviceList&>(control).ActivateRow(index); });
}

void DeviceListWidget::mouseMoveEvent(QMouseEvent* event) {
    int hover;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        hover = RowAt(event->pos());
    }
    // Repaints only when the hovered card changes. Gaps count as -1.
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    ControlWidget::mouseMoveEvent(event);
}

QAccessible::Role DeviceListWidget::AccessibleRole() const { return QAccessible::List; }

int DeviceListWidget::ItemCount() const { return static_cast<const dui::CDeviceList&>(Control()).GetRowCount(); }

// Returns an empty name for an index past the last row.
QString DeviceListWidget::ItemName(int index) const {
    const auto rows = static_cast<const dui::CDeviceList&>(Control()).GetRows();
    return index < static_cast<int>(rows.size()) ? theme::ToQt(rows[index].name) : QString();
}

// Returns an empty rect for an index past the last card.
QRect DeviceListWidget::ItemRect(int index) const {
    const auto cards = Cards(ItemCount());
    return index < static_cast<int>(cards.size()) ? cards[index] : QRect();
}

bool DeviceListWidget::ItemSelected(int index) const {
    return static_cast<const dui::CDeviceList&>(Control()).GetSelectIndex() == index;
}

void DeviceListWidget::ActivateItem(int index) {
    // Does the same as a click on the card.
    Deliver([index](dui::MControl& control) { static_cast<dui::CDeviceList&>(control).ActivateRow(index); });
}

}  // namespace corvatt::view
