/*
 * Draws a mouse picture scaled to fit between side margins, with leader lines running from points
 * on the picture to pill-shaped labels, and lets the user pick a label. Layout works out the
 * picture's position and scale, and Map turns picture coordinates into widget coordinates.
 * LabelRects places every label and pushes overlapping ones down. Paint, ItemAt and LabelRect each
 * recompute this geometry from the current model. Hit tests from clicks and hover run under the
 * manager's UiLock, and activation reaches the model through Deliver.
 */
#include "view/MouseCtrlWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "common/ui/Manager.h"
#include "common/ui/MouseCtrl.h"
#include "view/Theme.h"

namespace corvatt::view {

namespace {
constexpr int kLabelHeight = 26;
constexpr double kMarkerRadius = 5;
// Used as the picture size when the image cannot be loaded, so the outline drawn in its place
// keeps these proportions.
const QSize kDefaultPicture(420, 520);
}  // namespace

MouseCtrlWidget::MouseCtrlWidget(dui::MControl& control, QWidget* parent) : ControlWidget(control, parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

MouseCtrlWidget::Geometry MouseCtrlWidget::Layout() const {
    const auto& mouse = static_cast<const dui::MouseCtrl&>(Control());
    const QPixmap image = theme::Image(mouse.GetImage());
    const QSize size = image.isNull() ? kDefaultPicture : image.size();
    Geometry g;
    // Each side keeps 24% of the width for labels, at most 150 pixels. Example: a 500 by 300
    // widget gives a margin of 120 and an area of 260 by 292. A 420 by 520 picture then scales by
    // min(0.619, 0.562) = 0.562 and is centred in that area. The 0.05 floor keeps the scale
    // positive.
    g.margin = std::min(150.0, width() * 0.24);
    const QRectF area = QRectF(rect()).adjusted(g.margin, 4, -g.margin, -4);
    g.scale = std::max(0.05, std::min(area.width() / size.width(), area.height() / size.height()));
    const QSizeF shown(size.width() * g.scale, size.height() * g.scale);
    g.picture = QRectF(area.center().x() - shown.width() / 2, area.center().y() - shown.height() / 2, shown.width(),
                       shown.height());
    return g;
}

QPointF MouseCtrlWidget::Map(const Geometry& g, int x, int y) const {
    // Item points are in picture pixels. Example: (100, 200) at scale 0.5 lands 50 pixels right of
    // and 100 pixels below the picture's top left corner.
    return {g.picture.left() + x * g.scale, g.picture.top() + y * g.scale};
}

QRectF MouseCtrlWidget::LabelRect(int index) const {
    const auto& mouse = static_cast<const dui::MouseCtrl&>(Control());
    const auto items = mouse.GetItems();
    // An index outside the items gives an empty rectangle.
    if (index < 0 || index >= static_cast<int>(items.size())) return {};
    return LabelRects(Layout(), QFontMetrics(theme::Font({}, 14)), items)[index];
}

std::vector<QRectF> MouseCtrlWidget::LabelRects(const Geometry& g, const QFontMetrics& metrics,
                                                const std::vector<dui::MouseItem>& items) const {
    std::vector<QRectF> rects;
    rects.reserve(items.size());
    for (const auto& item : items) rects.push_back(LabelRect(g, metrics, item));
    // Per side, top to bottom: a label that would cover the one above moves down below it.
    for (const int side : {0, 1}) {
        std::vector<int> order;
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            // Side 0 holds the items with direction 0; side 1 holds all the others.
            if ((items[i].direction == 0) == (side == 0)) order.push_back(i);
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return rects[a].top() < rects[b].top(); });
        double free_from = -1e9;
        for (const int i : order) {
            // Example: two labels on one side with tops at 40 and 50, each 26 high. The second
            // moves down to 69, which is 3 pixels below the first label's bottom at 66.
            if (rects[i].top() < free_from) rects[i].moveTop(free_from);
            free_from = rects[i].bottom() + 3;
        }
    }
    return rects;
}

QRectF MouseCtrlWidget::LabelRect(const Geometry& g, const QFontMetrics& metrics, const dui::MouseItem& item) const {
    const QPointF end = Map(g, item.point2.x, item.point2.y);
    // The label height is fixed. Its width is the text's advance plus 22, and it is clipped at the
    // widget's edge, so a long name may have to fit a narrower pill.
    const double text_width = metrics.horizontalAdvance(theme::ToQt(item.name)) + 22;
    // Keep the label inside the widget: it starts at the line's end and grows outwards.
    if (item.direction == 0) {
        const double right = end.x();
        const double left = std::max(0.0, right - text_width);
        return {left, end.y() - kLabelHeight / 2.0, right - left, double(kLabelHeight)};
    }
    const double left = end.x();
    const double right = std::min(double(width()), left + text_width);
    return {left, end.y() - kLabelHeight / 2.0, right - left, double(kLabelHeight)};
}

int MouseCtrlWidget::ItemAt(QPointF pos) const {
    const auto& mouse = static_cast<const dui::MouseCtrl&>(Control());
    const auto items = mouse.GetItems();
    const Geometry g = Layout();
    const QFontMetrics metrics(theme::Font({}, 14));
    const std::vector<QRectF> labels = LabelRects(g, metrics, items);
    // The search runs from the last item down, so a later item wins where hit areas overlap. A hit
    // is either the label widened by 2 pixels or a point within 12 pixels of the item's start
    // point.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        if (labels[i].adjusted(-2, -2, 2, 2).contains(pos)) return i;
        const QPointF start = Map(g, items[i].point1.x, items[i].point1.y);
        const QPointF d = pos - start;
        if (d.x() * d.x() + d.y() * d.y() <= 12.0 * 12.0) return i;
    }
    return -1;
}

void MouseCtrlWidget::Paint(QPainter& painter) {
    const auto& mouse = static_cast<const dui::MouseCtrl&>(Control());
    const Geometry g = Layout();
    const QPixmap image = theme::Image(mouse.GetImage());
    if (!image.isNull()) {
        painter.drawPixmap(g.picture, image, image.rect());
    } else {
        // No picture: an outline of a mouse in the picture's place.
        painter.setPen(QPen(theme::Border().lighter(130), 2));
        painter.setBrush(theme::Surface());
        const QRectF body = g.picture.adjusted(g.picture.width() * 0.19, g.picture.height() * 0.05,
                                               -g.picture.width() * 0.19, -g.picture.height() * 0.08);
        // A corner radius of half the body's width rounds the ends into a capsule.
        painter.drawRoundedRect(body, body.width() / 2, body.width() / 2);
    }

    const auto items = mouse.GetItems();
    const int selected = mouse.GetSelectItem();
    const QColor accent = theme::Accent();
    painter.setFont(theme::Font({}, 14));
    const QFontMetrics metrics = painter.fontMetrics();
    const std::vector<QRectF> labels = LabelRects(g, metrics, items);
    // Unselected first, so the selected leader line is drawn on top.
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (i != selected) order.push_back(i);
    }
    if (selected >= 0 && selected < static_cast<int>(items.size())) order.push_back(selected);
    for (const int i : order) {
        const auto& item = items[i];
        const bool is_selected = i == selected;
        const bool hot = i == m_hover;
        const QColor line_color = is_selected ? accent : hot ? theme::Text() : theme::TextMuted();
        const QPointF start = Map(g, item.point1.x, item.point1.y);
        const QPointF end = Map(g, item.point2.x, item.point2.y);
        const QRectF label = labels[i];
        // The line meets the side of the label that faces the picture: the right edge for
        // direction 0, the left edge otherwise.
        const QPointF label_edge(item.direction == 0 ? label.right() : label.left(), label.center().y());
        QPen pen(line_color, is_selected ? 2.0 : 1.4);
        if (item.dashed) pen.setDashPattern({4, 3});
        painter.setPen(pen);
        // A label still centred on the line's end (within half a pixel) was not moved, so the line
        // runs straight to it.
        if (std::abs(label.center().y() - end.y()) < 0.5) {
            painter.drawLine(start, label_edge);
        } else {
            // A label moved down: the line bends just before it.
            const double bend_x = label_edge.x() + (item.direction == 0 ? 12.0 : -12.0);
            painter.drawPolyline(
                QPolygonF{start, QPointF(bend_x, start.y()), QPointF(bend_x, label_edge.y()), label_edge});
        }
        // A background-coloured outline around the marker makes it stand out against the picture.
        painter.setPen(QPen(theme::Background(), 2));
        painter.setBrush(line_color);
        painter.drawEllipse(start, kMarkerRadius, kMarkerRadius);

        painter.setPen(QPen(is_selected ? accent
                            : hot       ? theme::Border().lighter(160)
                                        : theme::Border(),
                            is_selected ? 1.6 : 1));
        // The selected label is filled with the accent colour at an alpha of 48 out of 255.
        painter.setBrush(is_selected ? QColor(accent.red(), accent.green(), accent.blue(), 48)
                         : hot       ? theme::SurfaceHover()
                                     : theme::Surface());
        painter.drawRoundedRect(label.adjusted(0.5, 0.5, -0.5, -0.5), kLabelHeight / 2.0, kLabelHeight / 2.0);
        painter.setPen(is_selected ? theme::Text() : hot ? theme::Text() : theme::TextMuted().lighter(125));
        DrawFittedText(painter, label.adjusted(8, 0, -8, 0), Qt::AlignCenter, theme::ToQt(item.name));
    }
    // The focus ring is drawn only when the selection is a valid item.
    if (hasFocus() && selected >= 0 && selected < static_cast<int>(items.size())) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(labels[selected].adjusted(-3, -3, 3, 3), kLabelHeight / 2.0 + 3,
                                kLabelHeight / 2.0 + 3);
    }
}

void MouseCtrlWidget::Clicked(QPoint pos) {
    int index;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        index = ItemAt(pos);
    }
    if (index < 0) return;
    Deliver([index](dui::MControl& c) { static_cast<dui::MouseCtrl&>(c).ActivateItem(index); });
}

void MouseCtrlWidget::mouseMoveEvent(QMouseEvent* event) {
    int hover;
    {
        std::lock_guard lock(dui::Manager::Instance().UiLock());
        hover = ItemAt(event->position());
    }
    setCursor(hover >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

int MouseCtrlWidget::ItemCount() const { return static_cast<const dui::MouseCtrl&>(Control()).GetItemCount(); }

QString MouseCtrlWidget::ItemName(int index) const {
    return theme::ToQt(static_cast<const dui::MouseCtrl&>(Control()).GetItemText(index));
}

bool MouseCtrlWidget::ItemSelected(int index) const {
    return static_cast<const dui::MouseCtrl&>(Control()).GetSelectItem() == index;
}

void MouseCtrlWidget::ActivateItem(int index) {
    Deliver([index](dui::MControl& c) { static_cast<dui::MouseCtrl&>(c).ActivateItem(index); });
}

}  // namespace corvatt::view
